#pragma once

class CellStates;
class DownloadController;
class DownloadSession;
class EngineBinding;
class UserInterfaceThread;

// The session's two workers and the way out of download mode. The verification
// worker only verifies. The download worker waits its second, enters download
// mode once the package is verified and stays in the engine while download mode
// lasts; one at a time. Stop gives the engine its second before DownloadStop by a
// timer, not by freezing the windows, and a download worker asked for during that
// second is handed over to start once the engine was stopped.
class SessionWorkers {
public:
    SessionWorkers(EngineBinding& engine, const DownloadSession& session, CellStates& cells,
                   DownloadController& controller, UserInterfaceThread& userInterface);

    // A new session forgets a Stop that has reached the engine, not one still waiting.
    void sessionStarted();
    bool StartVerificationWorker();
    void StartDownloadWorker();
    // Without blocking: logs "Exit download mode..." and a second later stops the
    // engine. A Stop while one is waiting, or after download mode was left, adds nothing.
    void LeaveDownloadMode();
    // A Stop still waiting for its second reaches the engine now.
    void StopNowIfWaiting();
    bool stopPending() const { return m_leaving == Leaving::Waiting; }
    // Since the last start of download mode.
    bool stopAsked() const { return m_leaving != Leaving::NotAsked; }

private:
    void ReportWorkerNotStarted();
    void EnterDownloadMode();
    void FinishStop();
    void StopEngineNow();

    EngineBinding& m_engine;
    const DownloadSession& m_session;
    CellStates& m_cells;
    DownloadController& m_controller;
    UserInterfaceThread& m_userInterface;

    // Where leaving download mode stands: a Stop opens the wait, the timer ends it.
    enum class Leaving { NotAsked, Waiting, Done };
    Leaving m_leaving = Leaving::NotAsked;
    // A download worker asked for during the wait starts once the engine was stopped.
    bool m_startAfterStop = false;
};
