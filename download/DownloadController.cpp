#include "download/DownloadController.h"

#include "common/CellLinkState.h"
#include "common/ProcessGlobals.h"
#include "config/UserConfiguration.h"
#include "download/EngineBinding.h"
#include "download/relays/ICommonSettingsPage.h"

namespace {

std::unique_ptr<DownloadController> controller;

} // namespace

DownloadController& DownloadController::Instance()
{
    if (!controller)
        controller.reset(new DownloadController);
    return *controller;
}

DownloadController* DownloadController::Existing()
{
    return controller.get();
}

void DownloadController::ReleaseEngine()
{
    if (!controller)
        return;
    // A Stop still waiting for its second reaches the engine before the release.
    controller->m_workers.StopNowIfWaiting();
    EngineBinding::instance().ReleaseEngine();
    controller.reset();
}

Slot<IMainFrame*>& DownloadController::mainFrameSlot()
{
    static Slot<IMainFrame*> frame(nullptr, [] {
        if (controller)
            controller->m_relays.Forget();
    });
    return frame;
}

DownloadController::DownloadController()
    : m_handler(*this)
    , m_userInterface(m_handler, m_handler.reports())
    , m_relays(mainFrameSlot(), m_handler.reports(), m_userInterface)
    , m_workers(m_session, m_cells, m_relays, m_userInterface)
{
}

DownloadController::~DownloadController() = default;

bool DownloadController::BindWindows()
{
    return m_relays.Bind();
}

int DownloadController::StartSession(int mode)
{
    UserConfiguration configuration;
    configuration.Load();
    return StartSession(mode, configuration);
}

int DownloadController::StartSession(int mode, const UserConfiguration& configuration)
{
    if (!m_session.takeRole(CurrentRole()))
        return 0;
    if (!m_session.readPackage(configuration)) {
        LogMessage(QStringLiteral("Could not find the VKB file path in UserConfig.xml!"), MessageError);
        ConfigMessage(m_session.packageRefusal(), MessageError);
        return 0;
    }
    m_session.setMode(mode);
    m_workers.sessionStarted();
    m_cells.disconnectAll();
    SetCommandsEnabled(false);
    m_session.setVerified(false);
    BindWindows();

    EngineBinding& engine = EngineBinding::instance();
    if (!engine.BindEngine({packagePath(), imagePath(), role(), options()})) {
        LogMessage(engine.lastError(), MessageError);
        ConfigMessage(engine.lastError(), MessageError);
        // Left disabled, the frame could neither retry nor close.
        SetCommandsEnabled(true);
        return 0;
    }
    if (IsCommandLineMode()) {
        m_workers.StartDownloadWorker();
        SetCommandsEnabled(true);
        return 1;
    }
    engine.InitDownloadObj();
    return m_workers.StartVerificationWorker() ? 1 : 0;
}

void DownloadController::OnStartPressed()
{
    m_cells.resetRunStates();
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
    m_relays.LogMessage(text, level);
}

void DownloadController::WriteCellRecords(int cell, bool passed)
{
    if (!IsCell(cell))
        return;
    const CellResult result = passed ? ResultPassed : m_workers.stopAsked() ? ResultCutOff : ResultFailed;
    if (!m_relays.WriteCellRecords(cell, m_session.modelName(), result))
        m_recordsLost = true;
}

void DownloadController::ClearCell(int cell)
{
    if (IsCell(cell))
        m_relays.ClearCell(cell);
}

void DownloadController::ShowCellPage(int cell)
{
    if (IsCell(cell))
        m_relays.ShowCellPage(cell);
}

void DownloadController::AddRecentPackage(const QString& text, int kind)
{
    m_relays.AddRecentPackage(text, kind);
}

void DownloadController::SetCommonInfo(const QString& packagePath, const QString& imagePath)
{
    m_relays.SetCommonRow(ICommonSettingsPage::RowPackage, packagePath);
    m_relays.SetCommonRow(ICommonSettingsPage::RowImage, imagePath);
}

void DownloadController::AttachConfigDialog(IConfigDialog* dialog)
{
    m_relays.AttachConfigDialog(dialog);
}

void DownloadController::DetachConfigDialog(const IConfigDialog* dialog)
{
    m_relays.DetachConfigDialog(dialog);
}

void DownloadController::EnableConfigOk(bool enabled)
{
    m_relays.EnableConfigOk(enabled);
}

void DownloadController::SetConfigEnabled(bool enabled)
{
    m_relays.SetConfigEnabled(enabled);
}

void DownloadController::CloseConfig()
{
    m_relays.CloseConfig();
}

void DownloadController::ConfigMessage(const QString& text, MessageLevel level)
{
    m_relays.ConfigMessage(text, level);
}

void DownloadController::SetCommandsEnabled(bool enabled)
{
    m_relays.SetCommandsEnabled(enabled);
}

void DownloadController::SetFrameCommands(bool enabled)
{
    m_relays.SetFrameCommands(enabled);
}

void DownloadController::SetStopEnabled(bool enabled)
{
    m_relays.SetStopEnabled(enabled);
}

void DownloadController::PressStop()
{
    m_relays.PressStop();
}

void DownloadController::CellMessage(int cell, const QString& text, LineColour colourType)
{
    if (!IsCell(cell))
        return;
    m_relays.CellMessage(cell, text, colourType);
}

void DownloadController::SetCellRunState(int cell, CellStatus state)
{
    if (!IsCell(cell))
        return;
    m_relays.ShowCellStatus(cell, state);
    m_relays.ShowCellState(cell, state);
    m_cells.setRunState(cell, state);
    SetStopEnabled(!m_cells.anyRunning());
    CellTiming(cell, state);
}

void DownloadController::UpdateCellProgress(int cell, int percent, CellStatus state, ProgressForce force)
{
    if (!IsCell(cell))
        return;
    m_cells.setProgress(cell, percent);
    m_relays.ShowCellProgress(cell, percent, state, force);
}

int DownloadController::CellProgress(int cell) const
{
    return m_cells.progress(cell);
}

void DownloadController::SetCellLink(int cell, CellLinkState link)
{
    if (!IsCell(cell) || !m_cells.changeLink(cell, link))
        return;
    const QString detects = QStringLiteral("CELL%1 detects device ").arg(cell);
    if (link == CellConnected) {
        m_relays.ShowCellStatus(cell, CellAttached);
        LogMessage(detects + QStringLiteral("connected..."), MessageInformation);
    } else if (link == CellDisconnected) {
        m_relays.ShowCellStatus(cell, CellNoDevice);
        LogMessage(detects + QStringLiteral("disconnected..."), MessageInformation);
    }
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
    if (m_cells.takeResult(cell))
        return true;
    if (m_cells.firstRepeatedResult(cell))
        LogMessage(QStringLiteral("CELL%1: the engine reported a result again; it was ignored.").arg(cell), MessageError);
    return false;
}

bool DownloadController::isSettled() const
{
    return !m_workers.stopPending() && !m_cells.anyRunning() && !EngineBinding::instance().inDownloadMode() &&
           m_handler.reports().queuedReports() == 0;
}

void DownloadController::CutOffRunningCells()
{
    for (int cell = 0; cell < kCellCount; ++cell) {
        if (m_cells.runState(cell) != CellRunning)
            continue;
        CellMessage(cell, QStringLiteral("The engine did not report this phone after Stop: cut off."), LineError);
        m_handler.FailCell(cell);
    }
}

void DownloadController::VerificationReported(int status, int kind, const QString& text)
{
    const MessageLevel level = kind == 2 ? MessageSuccess : kind == 3 ? MessageError : MessageInformation;
    if (kind == 3) {
        SetCommandsEnabled(true);
        SetFrameCommands(false);
        SetConfigEnabled(true);
        PressStop();
    }
    const QString shown = kind == 2 ? QStringLiteral("Verify data file Ok!") : text;
    LogMessage(shown, level);
    ConfigMessage(shown, level);
    if (kind != 2 || status != 0 || IsCommandLineMode())
        return;
    m_relays.SetCommonRow(ICommonSettingsPage::RowDevice, text);
    SetConfigEnabled(true);
    m_session.setVerified(true);
    SetCommandsEnabled(true);
    CloseConfig();
    if (Mode() != 0) {
        SetStopEnabled(true);
        m_workers.StartDownloadWorker();
    }
}

