#pragma once
#include "common/CellResult.h"
#include "common/CellStatus.h"
#include "common/LineColour.h"
#include "common/MessageLevel.h"
#include "common/ProgressForce.h"
#include "download/relays/WindowPanes.h"
#include "platform/NamedLock.h"
#include "platform/Slot.h"

#include <QString>

class EngineReportQueue;
class IConfigDialog;
class IMainFrame;
class UserInterfaceThread;

// The logic's one road to the windows: the panes the main frame hands out, bound
// on first need and forgotten when the frame changes, and a relay for each thing a
// window is told. Each relay does nothing while its pane is absent, so the logic
// runs the same with or without windows. The engine's reports go to their
// receiver only while the windows are bound: without them they would show nowhere.
// Holds "Mutex", which serialises the general message list and a cell's records.
class WindowRelays {
public:
    WindowRelays(const Slot<IMainFrame*>& mainFrame, EngineReportQueue& engineReports, UserInterfaceThread& userInterface);

    // False when there is no main frame yet.
    bool Bind();
    void Forget();

    // From any thread: a worker's line is queued to the user-interface thread.
    void LogMessage(const QString& text, MessageLevel level);

    // The message logger page and the settings view.
    void CellMessage(int cell, const QString& text, LineColour colourType);
    // False when the pages could not write every record file.
    bool WriteCellRecords(int cell, const QString& modelName, CellResult result);
    void ClearCell(int cell);
    void ShowCellPage(int cell);

    // The cell grid and the progress window.
    void ShowCellStatus(int cell, CellStatus status);
    void ShowCellState(int cell, CellStatus state);
    void ShowCellProgress(int cell, int percent, CellStatus state, ProgressForce force);

    // The common settings page.
    void SetCommonRow(int row, const QString& text);

    // The configuration dialog, while it is attached.
    void AttachConfigDialog(IConfigDialog* dialog);
    void DetachConfigDialog(const IConfigDialog* dialog);
    void EnableConfigOk(bool enabled);
    void SetConfigEnabled(bool enabled);
    void CloseConfig();
    void ConfigMessage(const QString& text, MessageLevel level);

    // The main frame.
    void AddRecentPackage(const QString& text, int kind);
    void SetCommandsEnabled(bool enabled);
    void SetFrameCommands(bool enabled);
    void SetStopEnabled(bool enabled);
    void PressStop();
    void DownloadModeLeft();

private:
    template <typename Pane>
    Pane* bound(Pane* WindowPanes::*pane);

    const Slot<IMainFrame*>& m_mainFrame;
    EngineReportQueue& m_engineReports;
    UserInterfaceThread& m_userInterface;
    NamedLock m_mutex;
    WindowPanes m_panes;
    IConfigDialog* m_configDialog = nullptr;
};
