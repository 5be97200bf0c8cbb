#include "download/SessionWorkers.h"

#include "common/MessageLevel.h"
#include "common/ProcessGlobals.h"
#include "download/CellStates.h"
#include "download/DownloadController.h"
#include "download/DownloadSession.h"
#include "download/EngineBinding.h"
#include "download/UserInterfaceThread.h"
#include "platform/Clock.h"

#include <utility>

namespace {

constexpr int kEnterAndLeaveDelayMilliseconds = 1000;

} // namespace

SessionWorkers::SessionWorkers(EngineBinding& engine, const DownloadSession& session, CellStates& cells,
                               DownloadController& controller, UserInterfaceThread& userInterface)
    : m_engine(engine)
    , m_session(session)
    , m_cells(cells)
    , m_controller(controller)
    , m_userInterface(userInterface)
{
}

void SessionWorkers::sessionStarted()
{
    if (m_leaving != Leaving::Waiting)
        m_leaving = Leaving::NotAsked;
}

bool SessionWorkers::StartVerificationWorker()
{
    const bool started = m_engine.startWorker([&engine = m_engine] {
        if (engine.enterUnlessReleasing(nullptr))
            engine.VerifyDataofVKB();
    });
    if (!started)
        ReportWorkerNotStarted();
    return started;
}

// A faulty engine may report a passed verification any number of times, and
// Start may be pressed in download mode: one download worker at a time.
void SessionWorkers::StartDownloadWorker()
{
    if (m_leaving == Leaving::Waiting) {
        m_startAfterStop = true;
        return;
    }
    m_leaving = Leaving::NotAsked;
    const auto start = m_engine.startDownloadWorker([this] {
        Clock::instance().sleep(kEnterAndLeaveDelayMilliseconds);
        EnterDownloadMode();
    });
    if (start == EngineBinding::DownloadWorkerStart::Failed)
        ReportWorkerNotStarted();
}

void SessionWorkers::ReportWorkerNotStarted()
{
    m_controller.LogMessage(m_engine.lastError(), MessageError);
    m_controller.SetCommandsEnabled(true);
}

// Runs on the download worker. Once the worker is admitted it touches nothing of
// the controller: the controller may be gone by the time the engine returns.
void SessionWorkers::EnterDownloadMode()
{
    EngineBinding& engine = m_engine;
    const bool commandLine = IsCommandLineMode();
    const bool admitted = engine.enterDownloadMode([this, commandLine] {
        if (!m_session.isVerified() && !commandLine)
            return false;
        m_userInterface.run([this] {
            m_controller.LogMessage(QStringLiteral("Entering download mode..."), MessageInformation);
            m_controller.SetFrameCommands(false);
            m_cells.resetProgress();
        });
        return true;
    });
    if (!admitted)
        return;
    if (commandLine)
        engine.DownloadCommandline();
    else
        engine.DownloadRun();
}

// The engine gets a second before DownloadStop, by a timer: finished cells
// press Stop one after another, and a wait would freeze the window each time.
void SessionWorkers::LeaveDownloadMode()
{
    // A worker still in its wait must not enter download mode after this Stop,
    // nor may a Start pressed during Stop's own wait.
    m_engine.closeDownloadEntry();
    m_startAfterStop = false;
    if (!m_engine.isLoaded() || m_leaving != Leaving::NotAsked)
        return;
    m_leaving = Leaving::Waiting;
    m_controller.LogMessage(QStringLiteral("Exit download mode..."), MessageInformation);
    Clock::instance().singleShot(kEnterAndLeaveDelayMilliseconds, &m_userInterface.context(), [this] { FinishStop(); });
}

void SessionWorkers::FinishStop()
{
    if (m_leaving != Leaving::Waiting)
        return;
    StopEngineNow();
    m_controller.DownloadModeLeft();
    if (std::exchange(m_startAfterStop, false))
        StartDownloadWorker();
}

void SessionWorkers::StopNowIfWaiting()
{
    if (m_leaving == Leaving::Waiting)
        StopEngineNow();
}

void SessionWorkers::StopEngineNow()
{
    m_leaving = Leaving::Done;
    m_engine.DownloadStop();
}
