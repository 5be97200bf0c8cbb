/*
 * Relays the controller's window requests to the main frame's panes and to the attached
 * configuration dialog, and does nothing when the pane or dialog is absent. Bind fetches all pane
 * pointers from the main frame at once and caches them. Any request that finds its pane null tries
 * Bind again, and Bind also makes the report queue the engine's receiver. Forget drops the cache
 * and that receiver. Some requests hold the named lock "Mutex" while they touch a pane.
 */
#include "download/WindowRelays.h"

#include "download/EngineBinding.h"
#include "download/UserInterfaceThread.h"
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

WindowRelays::WindowRelays(const Slot<IMainFrame*>& mainFrame, EngineReportQueue& engineReports,
                           UserInterfaceThread& userInterface)
    : m_mainFrame(mainFrame)
    , m_engineReports(engineReports)
    , m_userInterface(userInterface)
    , m_mutex(QStringLiteral("Mutex"))
{
}

bool WindowRelays::Bind()
{
    IMainFrame* mainFrame = m_mainFrame.get();
    // Without a main frame nothing is cached and the engine receiver is left as it was.
    if (!mainFrame)
        return false;
    m_panes.commands = mainFrame->commands();
    m_panes.promptList = mainFrame->promptList();
    m_panes.cellPages = mainFrame->cellPages();
    m_panes.cellGrid = mainFrame->cellGrid();
    m_panes.progressWindow = mainFrame->progressWindow();
    m_panes.settingsView = mainFrame->settingsView();
    m_panes.commonSettingsPage = mainFrame->commonSettingsPage();
    // Every successful Bind sets the receiver again, including the rebinds made from bound().
    EngineBinding::instance().setReceiver(&m_engineReports);
    return true;
}

void WindowRelays::Forget()
{
    m_panes = WindowPanes();
    EngineBinding::instance().clearReceiver(&m_engineReports);
}

template <typename Pane>
Pane* WindowRelays::bound(Pane* WindowPanes::*pane)
{
    // A pane that is still null after Bind stays null, and each later request for it calls Bind
    // again.
    if (!(m_panes.*pane))
        Bind();
    return m_panes.*pane;
}

void WindowRelays::AttachConfigDialog(IConfigDialog* dialog)
{
    m_configDialog = dialog;
}

void WindowRelays::DetachConfigDialog(const IConfigDialog* dialog)
{
    // Only the dialog that is attached can detach itself, so a late detach from a dialog that was
    // already replaced leaves the new one attached.
    if (m_configDialog == dialog)
        m_configDialog = nullptr;
}

void WindowRelays::LogMessage(const QString& text, MessageLevel level)
{
    // From a worker thread, the message is queued with copies of text and level. It is logged
    // later on the user-interface thread, behind every engine report queued so far.
    if (!m_userInterface.isCurrent()) {
        m_userInterface.run([this, text, level] { LogMessage(text, level); });
        return;
    }
    // The lock is taken only on the user-interface thread, after the hop.
    NamedLockGuard guard(m_mutex);
    if (IPromptList* list = bound(&WindowPanes::promptList))
        list->AddMessage(text, level);
}

// The colour type is converted with lineColourRgb before it reaches the pages. No lock is taken
// here, unlike in ClearCell and WriteCellRecords.
void WindowRelays::CellMessage(int cell, const QString& text, LineColour colourType)
{
    if (ICellPages* pages = bound(&WindowPanes::cellPages))
        pages->AppendCellMessage(cell, text, lineColourRgb(colourType));
}

bool WindowRelays::WriteCellRecords(int cell, const QString& modelName, CellResult result)
{
    NamedLockGuard guard(m_mutex);
    ICellPages* pages = bound(&WindowPanes::cellPages);
    // With no cell pages there is nothing to write, and this counts as success.
    return !pages || pages->WriteRecords(cell, modelName, result);
}

void WindowRelays::ClearCell(int cell)
{
    NamedLockGuard guard(m_mutex);
    if (ICellPages* pages = bound(&WindowPanes::cellPages))
        pages->ClearCellPage(cell);
}

void WindowRelays::ShowCellPage(int cell)
{
    if (ICellPages* pages = bound(&WindowPanes::cellPages))
        pages->ShowPage(cell);
    // The settings view switches too, even when there are no cell pages.
    if (ISettingsView* view = bound(&WindowPanes::settingsView))
        view->SelectPage(1);
}

void WindowRelays::ShowCellStatus(int cell, CellStatus status)
{
    if (ICellGrid* grid = bound(&WindowPanes::cellGrid))
        grid->ShowCellStatus(cell, status);
}

void WindowRelays::ShowCellState(int cell, CellStatus state)
{
    if (IProgressWindow* progress = bound(&WindowPanes::progressWindow))
        progress->ShowCellState(cell, state);
}

void WindowRelays::ShowCellProgress(int cell, int percent, CellStatus state, ProgressForce force)
{
    if (IProgressWindow* progress = bound(&WindowPanes::progressWindow))
        progress->ShowCellProgress(cell, percent, state, force);
}

void WindowRelays::SetCommonRow(int row, const QString& text)
{
    if (ICommonSettingsPage* page = bound(&WindowPanes::commonSettingsPage))
        page->SetRowValue(row, text);
}

void WindowRelays::EnableConfigOk(bool enabled)
{
    // The dialog requests act only while a dialog is attached; without one they do nothing.
    if (IConfigDialog* dialog = m_configDialog)
        dialog->EnableConfigOk(enabled);
}

void WindowRelays::SetConfigEnabled(bool enabled)
{
    if (IConfigDialog* dialog = m_configDialog)
        dialog->SetConfigEnabled(enabled);
}

void WindowRelays::CloseConfig()
{
    if (IConfigDialog* dialog = m_configDialog)
        dialog->CloseConfig();
}

void WindowRelays::ConfigMessage(const QString& text, MessageLevel level)
{
    if (IConfigDialog* dialog = m_configDialog)
        dialog->ConfigMessage(text, level);
}

void WindowRelays::AddRecentPackage(const QString& text, int kind)
{
    if (IMainFrameCommands* frame = bound(&WindowPanes::commands))
        frame->AddRecentPackage(text, kind);
}

void WindowRelays::SetCommandsEnabled(bool enabled)
{
    if (IMainFrameCommands* frame = bound(&WindowPanes::commands))
        frame->SetCommandsEnabled(enabled);
}

void WindowRelays::SetFrameCommands(bool enabled)
{
    if (IMainFrameCommands* frame = bound(&WindowPanes::commands))
        frame->SetFrameCommands(enabled);
}

void WindowRelays::SetStopEnabled(bool enabled)
{
    if (IMainFrameCommands* frame = bound(&WindowPanes::commands))
        frame->SetStopEnabled(enabled);
}

void WindowRelays::PressStop()
{
    if (IMainFrameCommands* frame = bound(&WindowPanes::commands))
        frame->PressStop();
}

void WindowRelays::DownloadModeLeft()
{
    if (IMainFrameCommands* frame = bound(&WindowPanes::commands))
        frame->DownloadModeLeft();
}
