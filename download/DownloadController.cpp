/*
 * Joins the engine binding, the event handler, the user-interface thread, the session, the cell
 * states and the workers, and relays their decisions to the windows. Window panes are fetched
 * lazily through bound, which calls BindWindows when a pane is missing. Binding also points the
 * engine's reports at the handler's queue, and forgetting the windows takes that receiver away
 * again. StartSession sets up the session and binds the engine, then either downloads at once in
 * command-line mode or starts verification, whose outcome arrives in VerificationReported. Engine
 * reports drive the per-cell methods, which keep CellStates and the cell windows in step.
 */
#include "download/DownloadController.h"

#include "common/CellLinkState.h"
#include "common/ProcessGlobals.h"
#include "config/UserConfiguration.h"
#include "download/EngineBinding.h"
#include "download/relays/ICellGrid.h"
#include "download/relays/ICellPages.h"
#include "download/relays/ICommonSettingsPage.h"
#include "download/relays/IConfigDialog.h"
#include "download/relays/IMainFrame.h"
#include "download/relays/IMainFrameCommands.h"
#include "download/relays/IProgressWindow.h"
#include "download/relays/IPromptList.h"
#include "download/relays/ISettingsView.h"
#include "platform/NamedLockGuard.h"

// Members are built in declaration order, so m_session and m_cells, which the workers are given,
// exist before m_workers, and so do the handler and the user-interface thread.
DownloadController::DownloadController(EngineBinding& engine)
    : m_engine(engine)
    , m_handler(*this)
    , m_userInterface(m_handler, m_handler.reports())
    , m_workers(m_engine, m_session, m_cells, *this, m_userInterface)
{
}

// No report may reach the queue once it is gone.
DownloadController::~DownloadController()
{
    m_engine.clearReceiver(&m_handler.reports());
}

// The windows are let go too: a thread the engine leaves behind may go on
// reporting, and its reports must reach no window.
void DownloadController::ReleaseEngine()
{
    // A Stop still waiting fires now, while the engine is still bound, so it is not lost when the
    // engine is released.
    m_workers.StopNowIfWaiting();
    m_engine.ReleaseEngine();
    AttachMainFrame(nullptr);
}

void DownloadController::AttachMainFrame(IMainFrame* frame)
{
    if (frame == m_mainFrame)
        return;
    m_mainFrame = frame;
    ForgetWindows();
}

void DownloadController::DetachMainFrame(const IMainFrame* frame)
{
    if (frame == m_mainFrame)
        AttachMainFrame(nullptr);
}

// The engine's reports go to their receiver only while the windows are bound:
// without them they would show nowhere.
bool DownloadController::BindWindows()
{
    // Without a frame nothing is bound, and the receiver is left as it was.
    if (!m_mainFrame)
        return false;
    m_panes = m_mainFrame->panes();
    m_engine.setReceiver(&m_handler.reports());
    return true;
}

void DownloadController::ForgetWindows()
{
    m_panes = WindowPanes();
    m_engine.clearReceiver(&m_handler.reports());
}

template <typename Pane>
Pane* DownloadController::bound(Pane* WindowPanes::*pane)
{
    // A null pane triggers a full rebind from the frame. If there is no frame, or the frame has no
    // such pane, the result stays null and the next call tries again.
    if (!(m_panes.*pane))
        BindWindows();
    return m_panes.*pane;
}

int DownloadController::StartSession(int mode)
{
    // Each call reads the configuration afresh, so edits saved since the last start are used.
    UserConfiguration configuration;
    configuration.Load();
    return StartSession(mode, configuration);
}

int DownloadController::StartSession(int mode, const UserConfiguration& configuration)
{
    // A role that cannot operate the station ends the start silently with 0.
    if (!m_session.takeRole(CurrentRole()))
        return 0;
    // Paths are read before this check, so packageRefusal sees the path that failed.
    if (!m_session.readPackage(configuration)) {
        LogMessage(QStringLiteral("Could not find the VKB file path in UserConfig.xml!"), MessageError);
        ConfigMessage(m_session.packageRefusal(), MessageError);
        return 0;
    }
    m_session.setMode(mode);
    m_workers.sessionStarted();
    m_cells.disconnectAll();
    // Commands stay disabled through verification; VerificationReported turns them back on.
    SetCommandsEnabled(false);
    m_session.setVerified(false);
    // Windows are bound before the engine, so its first reports already have a receiver.
    BindWindows();

    if (!m_engine.BindEngine({packagePath(), imagePath(), role(), options()})) {
        LogMessage(m_engine.lastError(), MessageError);
        ConfigMessage(m_engine.lastError(), MessageError);
        // Left disabled, the frame could neither retry nor close.
        SetCommandsEnabled(true);
        return 0;
    }
    // Command-line mode skips verification and downloads straight away.
    if (IsCommandLineMode()) {
        m_workers.StartDownloadWorker();
        SetCommandsEnabled(true);
        return 1;
    }
    m_engine.InitDownloadObj();
    return m_workers.StartVerificationWorker() ? 1 : 0;
}

void DownloadController::OnStartPressed()
{
    // Every cell's result is reopened, so each cell can be taken once in the new run.
    m_cells.resetRunStates();
    // An unverified package is verified first; with mode 1, VerificationReported then starts the
    // download.
    if (m_session.isVerified())
        m_workers.StartDownloadWorker();
    else
        StartSession(1);
}

void DownloadController::OnStopPressed()
{
    SetFrameCommands(true);
    m_workers.LeaveDownloadMode();
}

void DownloadController::SetOptions(const DownloadOptions& options)
{
    m_session.setOptions(options);
}

void DownloadController::LogMessage(const QString& text, MessageLevel level)
{
    // Off the user-interface thread, the call is queued with copies of its text and level and
    // repeats on that thread, where the list is touched under the lock.
    if (!m_userInterface.isCurrent()) {
        m_userInterface.run([this, text, level] { LogMessage(text, level); });
        return;
    }
    NamedLockGuard guard(m_mutex);
    if (IPromptList* list = bound(&WindowPanes::promptList))
        list->AddMessage(text, level);
}

void DownloadController::WriteCellRecords(int cell, bool passed)
{
    if (!IsCell(cell))
        return;
    // A failure during a requested stop is recorded as cut off rather than failed.
    const CellResult result = passed ? ResultPassed : m_workers.stopAsked() ? ResultCutOff : ResultFailed;
    NamedLockGuard guard(m_mutex);
    ICellPages* pages = bound(&WindowPanes::cellPages);
    // A write that fails sets m_recordsLost, which nothing here clears.
    if (pages && !pages->WriteRecords(cell, m_session.modelName(), result))
        m_recordsLost = true;
}

void DownloadController::ClearCell(int cell)
{
    if (!IsCell(cell))
        return;
    NamedLockGuard guard(m_mutex);
    if (ICellPages* pages = bound(&WindowPanes::cellPages))
        pages->ClearCellPage(cell);
}

void DownloadController::ShowCellPage(int cell)
{
    if (!IsCell(cell))
        return;
    if (ICellPages* pages = bound(&WindowPanes::cellPages))
        pages->ShowPage(cell);
    if (ISettingsView* view = bound(&WindowPanes::settingsView))
        view->SelectPage(1);
}

void DownloadController::AddRecentPackage(const QString& text, int kind)
{
    if (IMainFrameCommands* frame = bound(&WindowPanes::commands))
        frame->AddRecentPackage(text, kind);
}

void DownloadController::SetCommonInfo(const QString& packagePath, const QString& imagePath)
{
    SetCommonRow(ICommonSettingsPage::RowPackage, packagePath);
    SetCommonRow(ICommonSettingsPage::RowImage, imagePath);
}

void DownloadController::SetCommonRow(int row, const QString& text)
{
    if (ICommonSettingsPage* page = bound(&WindowPanes::commonSettingsPage))
        page->SetRowValue(row, text);
}

void DownloadController::AttachConfigDialog(IConfigDialog* dialog)
{
    m_configDialog = dialog;
}

void DownloadController::DetachConfigDialog(const IConfigDialog* dialog)
{
    if (m_configDialog == dialog)
        m_configDialog = nullptr;
}

void DownloadController::EnableConfigOk(bool enabled)
{
    if (m_configDialog)
        m_configDialog->EnableConfigOk(enabled);
}

void DownloadController::SetConfigEnabled(bool enabled)
{
    if (m_configDialog)
        m_configDialog->SetConfigEnabled(enabled);
}

void DownloadController::CloseConfig()
{
    if (m_configDialog)
        m_configDialog->CloseConfig();
}

void DownloadController::ConfigMessage(const QString& text, MessageLevel level)
{
    if (m_configDialog)
        m_configDialog->ConfigMessage(text, level);
}

void DownloadController::SetCommandsEnabled(bool enabled)
{
    if (IMainFrameCommands* frame = bound(&WindowPanes::commands))
        frame->SetCommandsEnabled(enabled);
}

void DownloadController::SetFrameCommands(bool enabled)
{
    if (IMainFrameCommands* frame = bound(&WindowPanes::commands))
        frame->SetFrameCommands(enabled);
}

void DownloadController::SetStopEnabled(bool enabled)
{
    if (IMainFrameCommands* frame = bound(&WindowPanes::commands))
        frame->SetStopEnabled(enabled);
}

void DownloadController::PressStop()
{
    if (IMainFrameCommands* frame = bound(&WindowPanes::commands))
        frame->PressStop();
}

void DownloadController::DownloadModeLeft()
{
    if (IMainFrameCommands* frame = bound(&WindowPanes::commands))
        frame->DownloadModeLeft();
}

void DownloadController::CellMessage(int cell, const QString& text, LineColour colourType)
{
    if (!IsCell(cell))
        return;
    if (ICellPages* pages = bound(&WindowPanes::cellPages))
        pages->AppendCellMessage(cell, text, lineColourRgb(colourType));
}

void DownloadController::SetCellRunState(int cell, CellStatus state)
{
    if (!IsCell(cell))
        return;
    // The grid and the progress window show the state before it is stored. Stop is then enabled
    // only when no cell is left running, which needs the stored state, and the timing lines
    // follow.
    ShowCellStatus(cell, state);
    if (IProgressWindow* progress = bound(&WindowPanes::progressWindow))
        progress->ShowCellState(cell, state);
    m_cells.setRunState(cell, state);
    SetStopEnabled(!m_cells.anyRunning());
    CellTiming(cell, state);
}

void DownloadController::UpdateCellProgress(int cell, int percent, CellStatus state, ProgressForce force)
{
    if (!IsCell(cell))
        return;
    // The percentage is kept even with no progress window, so CellProgress answers without one.
    m_cells.setProgress(cell, percent);
    if (IProgressWindow* progress = bound(&WindowPanes::progressWindow))
        progress->ShowCellProgress(cell, percent, state, force);
}

int DownloadController::CellProgress(int cell) const
{
    return m_cells.progress(cell);
}

void DownloadController::SetCellLink(int cell, CellLinkState link)
{
    // An unchanged link shows nothing, though changeLink has already reopened a connected cell's
    // result. Links other than connected and disconnected are stored but not shown.
    if (!IsCell(cell) || !m_cells.changeLink(cell, link))
        return;
    const QString detects = QStringLiteral("CELL%1 detects device ").arg(cell);
    if (link == CellConnected) {
        ShowCellStatus(cell, CellAttached);
        LogMessage(detects + QStringLiteral("connected..."), MessageInformation);
    } else if (link == CellDisconnected) {
        ShowCellStatus(cell, CellNoDevice);
        LogMessage(detects + QStringLiteral("disconnected..."), MessageInformation);
    }
}

void DownloadController::ShowCellStatus(int cell, CellStatus status)
{
    if (ICellGrid* grid = bound(&WindowPanes::cellGrid))
        grid->ShowCellStatus(cell, status);
}

void DownloadController::CellTiming(int cell, CellStatus state)
{
    if (!IsCell(cell))
        return;
    for (const CellStates::Line& line : m_cells.timeCell(cell, state))
        CellMessage(cell, line.text, line.colour);
}

bool DownloadController::TakeCellResult(int cell)
{
    // The first report of a run is accepted, the second is logged and refused, and any later one
    // is refused silently.
    if (m_cells.takeResult(cell))
        return true;
    if (m_cells.firstRepeatedResult(cell))
        LogMessage(QStringLiteral("CELL%1: the engine reported a result again; it was ignored.").arg(cell), MessageError);
    return false;
}

bool DownloadController::isSettled() const
{
    // All four conditions must hold at once; a report still queued for the user-interface thread
    // counts as unsettled.
    return !m_workers.stopPending() && !m_cells.anyRunning() && !m_engine.inDownloadMode() &&
           m_handler.reports().queuedReports() == 0;
}

bool DownloadController::isEngineLoaded() const
{
    return m_engine.isLoaded();
}

void DownloadController::CutOffRunningCells()
{
    for (int cell = 0; cell < kCellCount; ++cell) {
        if (m_cells.runState(cell) != CellRunning)
            continue;
        CellMessage(cell, QStringLiteral("The engine did not report this phone after Stop: cut off."), LineError);
        // Failing through the handler gives each cut-off cell the same handling as a report from
        // the engine.
        m_handler.FailCell(cell);
    }
}

void DownloadController::VerificationReported(int status, int kind, const QString& text)
{
    // Kind 2 is success, kind 3 is error, and anything else is information.
    const MessageLevel level = kind == 2 ? MessageSuccess : kind == 3 ? MessageError : MessageInformation;
    // An error hands control back: commands and configuration are re-enabled, frame commands are
    // disabled and Stop is pressed.
    if (kind == 3) {
        SetCommandsEnabled(true);
        SetFrameCommands(false);
        SetConfigEnabled(true);
        PressStop();
    }
    // A success shows a fixed line, while its original text goes into the device row below.
    const QString shown = kind == 2 ? QStringLiteral("Verify data file Ok!") : text;
    LogMessage(shown, level);
    ConfigMessage(shown, level);
    // Only a successful kind 2 with status 0, outside command-line mode, marks the session
    // verified.
    if (kind != 2 || status != 0 || IsCommandLineMode())
        return;
    SetCommonRow(ICommonSettingsPage::RowDevice, text);
    SetConfigEnabled(true);
    m_session.setVerified(true);
    SetCommandsEnabled(true);
    CloseConfig();
    // Mode 0 stops after verification; any other mode enables Stop and starts downloading.
    if (Mode() != 0) {
        SetStopEnabled(true);
        m_workers.StartDownloadWorker();
    }
}

