#pragma once
#include "common/CellCount.h"
#include "common/DownloadOptions.h"
#include "common/LineColour.h"
#include "common/MessageLevel.h"
#include "common/ProgressForce.h"
#include "download/CellStates.h"
#include "download/DownloadSession.h"
#include "download/EngineEventHandler.h"
#include "download/SessionWorkers.h"
#include "download/UserInterfaceThread.h"
#include "download/relays/WindowPanes.h"
#include "platform/NamedLock.h"

#include <QString>

class EngineBinding;
class IConfigDialog;
class IMainFrame;
class UserConfiguration;

// The one owner of the download state and the only way the logic reaches the
// windows. The application makes one over its engine binding and hands it to the
// windows that need it. It keeps the operations the windows, the event dispatch
// and the tests call, and hands each to the part that owns the duty: the
// session's settings (DownloadSession), its workers and Stop (SessionWorkers) and
// the eight cells (CellStates). What is left here are the decisions that join
// those parts and the relays, each calling its window's interface
// (download/relays/) directly.
class DownloadController {
public:
    // Made and used on the user-interface thread; the engine must outlive it.
    explicit DownloadController(EngineBinding& engine);
    ~DownloadController();
    DownloadController(const DownloadController&) = delete;
    DownloadController& operator=(const DownloadController&) = delete;

    // Window close: a Stop still waiting for its second reaches the engine, then
    // the engine is released and unloaded and the main frame let go.
    void ReleaseEngine();
    // The main frame whose panes the relays reach; the windows bound through an
    // earlier frame are forgotten. A frame detaches itself before it goes.
    void AttachMainFrame(IMainFrame* frame);
    void DetachMainFrame(const IMainFrame* frame);

    // Session. mode 0 verifies only; 1 downloads as soon as the package is verified.
    // The paths come from UserConfig.xml, read for the start, or from a
    // configuration the caller has just loaded and saved.
    int StartSession(int mode);
    int StartSession(int mode, const UserConfiguration& configuration);
    void OnStartPressed();
    // Leaves download mode without blocking: logs "Exit download mode...", and a
    // second later tells the engine to stop and calls the frame's
    // DownloadModeLeft. A Stop while one is pending, or after download mode was
    // left, adds nothing.
    void OnStopPressed();
    void SetOptions(const DownloadOptions& options);
    int Mode() const { return m_session.mode(); }
    bool BindWindows();

    // Relays to the windows: the panes the main frame hands out, bound on first need
    // and forgotten when the frame changes. A relay whose window is absent does
    // nothing, so the logic runs the same with or without windows.
    // From any thread: a worker's line is queued to the user-interface thread.
    void LogMessage(const QString& text, MessageLevel level);
    void WriteCellRecords(int cell, bool passed);
    void ClearCell(int cell);
    void ShowCellPage(int cell);
    void AddRecentPackage(const QString& text, int kind);
    void SetCommonInfo(const QString& packagePath, const QString& imagePath);
    // The configuration dialog takes the configuration relays while it is attached.
    void AttachConfigDialog(IConfigDialog* dialog);
    void DetachConfigDialog(const IConfigDialog* dialog);
    void EnableConfigOk(bool enabled);
    void SetConfigEnabled(bool enabled);
    void CloseConfig();
    void ConfigMessage(const QString& text, MessageLevel level);
    void SetCommandsEnabled(bool enabled);
    void SetFrameCommands(bool enabled);
    void SetStopEnabled(bool enabled);
    void PressStop();
    void DownloadModeLeft();

    // Per-cell state, driven by the engine's reports.
    void CellMessage(int cell, const QString& text, LineColour colourType);
    void SetCellRunState(int cell, CellStatus state);
    void UpdateCellProgress(int cell, int percent, CellStatus state, ProgressForce force);
    int CellProgress(int cell) const;
    void SetCellLink(int cell, CellLinkState link);
    void CellTiming(int cell, CellStatus state);
    void VerificationReported(int status, int kind, const QString& text);
    // False for a result the cell's run has already had; the first such repeat is
    // logged as unexpected.
    bool TakeCellResult(int cell);

    // No Stop is waiting for its second, no cell is still running and the engine
    // has left download mode with everything it said shown: every phone a Stop cut
    // off has been reported, and the engine's last words too.
    bool isSettled() const;
    bool isEngineLoaded() const;
    // Phones still running when the program must end are failed as if the engine
    // had reported them, so each gets its failure line, screen dump and record.
    void CutOffRunningCells();

    bool isVerified() const { return m_session.isVerified(); }
    bool isOneShot() const { return m_session.isOneShot(); }
    Role role() const { return m_session.role(); }
    const QString& packagePath() const { return m_session.packagePath(); }
    const QString& imagePath() const { return m_session.imagePath(); }
    const QString& modelName() const { return m_session.modelName(); }
    const DownloadOptions& options() const { return m_session.options(); }
    CellStatus cellRunState(int cell) const { return m_cells.runState(cell); }
    // Whether a screen dump or test record of this session could not be written.
    bool recordsLost() const { return m_recordsLost; }
    CellLinkState cellLinkState(int cell) const { return m_cells.linkState(cell); }

private:
    template <typename Pane>
    Pane* bound(Pane* WindowPanes::*pane);
    void ForgetWindows();
    void ShowCellStatus(int cell, CellStatus status);
    void SetCommonRow(int row, const QString& text);

    EngineBinding& m_engine;
    IMainFrame* m_mainFrame = nullptr;
    EngineEventHandler m_handler; // also the context of the user-interface thread's timers
    UserInterfaceThread m_userInterface;
    DownloadSession m_session;
    CellStates m_cells;
    SessionWorkers m_workers;
    // Serialises the general message list and a cell's records.
    NamedLock m_mutex{QStringLiteral("Mutex")};
    WindowPanes m_panes;
    IConfigDialog* m_configDialog = nullptr;
    bool m_recordsLost = false;
};
