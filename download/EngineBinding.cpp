/*
 * Manages the engine library's whole lifetime: it loads the library from the program directory,
 * fills the parameter block, gives the library its entry calls and releases it. One worker mutex
 * and condition variable guard the worker count, the release flag and download mode's gate, so any
 * worker thread is admitted to the engine only while no release is under way. BindEngine fills the
 * block and routes callbacks here, and workers then enter through enterUnlessReleasing or
 * enterDownloadMode. ReleaseEngine refuses new entries, then waits for the count to reach zero
 * before it joins the threads and closes the library. Engine reports reach the bound queue under a
 * separate receiver mutex.
 */
#include "download/EngineBinding.h"

#include "common/DownloadOptionTable.h"
#include "download/EngineCallbacks.h"
#include "platform/MessageBox.h"
#include "platform/ProgramDirectory.h"

#include <QDebug>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <system_error>
#include <thread>
#include <type_traits>

namespace {

// The engine's block keeps the nine options one after another, in the table's order.
static_assert(offsetof(EngineParams, DownUserdata) + sizeof(int32_t) - offsetof(EngineParams, DownLoadVKB)
              == kDownloadOptionTable.size() * sizeof(int32_t));
// Both properties let the block be zero-initialised and written by offset with memcpy.
static_assert(std::is_standard_layout_v<EngineParams> && std::is_trivially_copyable_v<EngineParams>);

// Gathers each option in the table's order and writes all of them in one copy starting at
// DownLoadVKB, so table entry 0 lands in DownLoadVKB and entry 8 in DownUserdata.
void CopyOptions(const DownloadOptions& options, EngineParams& params)
{
    std::array<int32_t, kDownloadOptionTable.size()> flags{};
    for (size_t flag = 0; flag < flags.size(); ++flag)
        flags[flag] = options.*kDownloadOptionTable[flag].member;
    std::memcpy(reinterpret_cast<char*>(&params) + offsetof(EngineParams, DownLoadVKB), flags.data(), sizeof flags);
}

} // namespace

EngineBinding::~EngineBinding()
{
    // Taken first, so a callback already holding the route finishes before this binding is gone.
    StopRoutingEngineReportsTo(this);
}

Slot<int>& EngineBinding::releaseWaitLimit()
{
    // A function-local static, created on first use and shared by every binding.
    static Slot<int> limit{kDefaultReleaseWaitMilliseconds};
    return limit;
}

bool EngineBinding::BindEngine(const Session& session)
{
    // A library that is already loaded is kept across binds, so only the first bind opens it.
    if (!m_library.isOpen() && !loadLibrary()) {
        qWarning().noquote() << m_lastError;
        Platform::messageBox(QStringLiteral("Fatal error: load download library failed!"));
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_workerMutex);
        // Clears a refusal left by an earlier release, so workers may be admitted again.
        m_releasing = false;
    }
    fillParams(session);
    // The block is filled before any callback can reach this binding.
    RouteEngineReportsTo(this);
    return true;
}

// Only the program directory is searched: a library planted in whatever folder the
// program was started from must never be run.
bool EngineBinding::loadLibrary()
{
    const bool loaded = m_library.open(Platform::programDirectory() + QLatin1String(kLibraryFileName));
    m_lastError = m_library.errorText();
    return loaded;
}

void EngineBinding::fillParams(const Session& session)
{
    // The binding owns these strings, so the block's path pointers stay valid until the next fill.
    m_packagePath = session.packagePath.toStdU16String();
    m_imagePath = session.imagePath.toStdU16String();

    // Zeroing the whole block also leaves reserved at 0 and clears any option the table does not
    // name.
    m_params = EngineParams{};
    m_params.onVerify = &OnEngineVerify;
    m_params.onDevice = &OnEngineDevice;
    m_params.onMessage = &OnEngineMessage;
    m_params.onProgress = &OnEngineProgress;
    m_params.onState = &OnEngineState;
    m_params.role = int32_t(session.role);
    m_params.packagePath = m_packagePath.c_str();
    m_params.imagePath = m_imagePath.c_str();
    DownloadOptions given = session.options;
    // The role's entry may name one option that the engine is always given as 0, whatever the user
    // chose.
    if (const auto withheld = RoleEntryFor(session.role).offForEngine)
        given.*withheld = 0;
    CopyOptions(given, m_params);
    // Set last, once every other field is in place.
    m_params.ready = 1;
}

void EngineBinding::ReleaseEngine()
{
    {
        std::lock_guard<std::mutex> lock(m_workerMutex);
        // Set under the lock, so a worker not yet admitted is refused; the notify wakes download
        // workers waiting at the gate, which then give up.
        m_releasing = true;
        m_workersChanged.notify_all();
    }
    if (m_library.isOpen())
        m_library.exports().ReleaseDownloadObj();
    // If the wait times out, the threads are not joined and the library stays open, and
    // m_releasing stays true until the next BindEngine.
    if (!waitForWorkers()) {
        qWarning("The engine library stays loaded: a worker has not come back from it");
        return;
    }
    // Joined before closing, so no thread still runs through the exports when the library is
    // closed.
    m_threads.joinAll();
    m_library.close();
}

bool EngineBinding::waitForWorkers()
{
    std::unique_lock<std::mutex> lock(m_workerMutex);
    // Returns false only if the limit passes with workers still counted; the default limit is 5000
    // ms.
    return m_workersChanged.wait_for(lock, std::chrono::milliseconds(releaseWaitLimit().get()), [this] { return m_workers == 0; });
}

void EngineBinding::InitDownloadObj()
{
    if (m_library.isOpen())
        m_library.exports().InitDownloadObj(&m_params);
}

void EngineBinding::DownloadStop()
{
    if (!m_library.isOpen())
        return;
    {
        std::lock_guard<std::mutex> lock(m_workerMutex);
        // Marks the worker inside as stopped, so startDownloadWorker may start another, which then
        // waits in enterDownloadMode until the stopped one leaves.
        m_insideWorkerStopped = true;
    }
    m_library.exports().DownloadStop();
}

void EngineBinding::VerifyDataofVKB()
{
    // No loaded check: callers must first have been admitted by a gate that checks it.
    m_library.exports().VerifyDataofVKB();
}

void EngineBinding::DownloadRun()
{
    int32_t reserved = 0;
    m_library.exports().DownloadRun(&reserved);
}

void EngineBinding::DownloadCommandline()
{
    m_library.exports().DownloadCommandline(&m_params);
}

bool EngineBinding::startWorker(std::function<void()> body)
{
    std::lock_guard<std::mutex> lock(m_workerMutex);
    return launchWorker(std::move(body), false);
}

EngineBinding::DownloadWorkerStart EngineBinding::startDownloadWorker(std::function<void()> body)
{
    std::lock_guard<std::mutex> lock(m_workerMutex);
    // Opened even when no new worker starts, so a worker already on its way still gets in.
    m_downloadEntryOpen = true;
    if (downloadWorkerBusy())
        return DownloadWorkerStart::AlreadyThere;
    return launchWorker(std::move(body), true) ? DownloadWorkerStart::Started : DownloadWorkerStart::Failed;
}

// Called with the worker mutex held, so the thread is counted before it can end.
// Starting a thread throws when the process is out of threads or memory; that is
// reported, never let through to the event loop.
bool EngineBinding::launchWorker(std::function<void()> body, bool download)
{
    try {
        // The thread runs body and then workerEnded, which lowers the count and wakes the waiters.
        const std::thread::id worker = m_threads.start([this, body = std::move(body)] {
            body();
            workerEnded();
        });
        if (download)
            m_downloadWorkerOnItsWay = worker;
    } catch (const std::system_error& error) {
        m_lastError = QStringLiteral("The %1 worker could not be started: %2")
                          .arg(download ? QStringLiteral("download") : QStringLiteral("verification"),
                               QString::fromLocal8Bit(error.what()));
        return false;
    }
    // Counted only after the thread started; because the mutex is held, that thread's workerEnded
    // cannot run first, so the count never goes below zero.
    ++m_workers;
    return true;
}

void EngineBinding::workerEnded()
{
    std::lock_guard<std::mutex> lock(m_workerMutex);
    --m_workers;
    // Only the download worker that was inside clears this, which lets a waiting download worker
    // enter.
    if (m_downloadWorkerInside == std::this_thread::get_id())
        m_downloadWorkerInside = std::thread::id();
    m_workersChanged.notify_all();
}

// Called with the worker mutex held.
bool EngineBinding::downloadWorkerBusy() const
{
    const std::thread::id none;
    // For example, a worker inside after DownloadStop with none on its way counts as not busy, so
    // a new one is launched.
    return m_downloadWorkerOnItsWay != none || (m_downloadWorkerInside != none && !m_insideWorkerStopped);
}

bool EngineBinding::enterUnlessReleasing(const std::function<bool()>& prepare)
{
    std::lock_guard<std::mutex> lock(m_workerMutex);
    // prepare runs with the worker mutex held, so it must not call any method here that takes that
    // mutex.
    return !m_releasing && m_library.isOpen() && (!prepare || prepare());
}

void EngineBinding::closeDownloadEntry()
{
    std::lock_guard<std::mutex> lock(m_workerMutex);
    // Waiting download workers wake, find the gate closed and are refused.
    m_downloadEntryOpen = false;
    m_workersChanged.notify_all();
}

bool EngineBinding::enterDownloadMode(const std::function<bool()>& prepare)
{
    std::unique_lock<std::mutex> lock(m_workerMutex);
    // Waits while another download worker is inside, unless a release starts or the gate closes.
    m_workersChanged.wait(lock, [this] {
        return m_downloadWorkerInside == std::thread::id() || m_releasing || !m_downloadEntryOpen;
    });
    // Cleared whether or not the worker is admitted, so a later start is no longer refused as
    // busy.
    m_downloadWorkerOnItsWay = std::thread::id();
    const bool admitted = m_downloadEntryOpen && !m_releasing && m_library.isOpen() && (!prepare || prepare());
    if (admitted) {
        m_downloadWorkerInside = std::this_thread::get_id();
        m_insideWorkerStopped = false;
    }
    return admitted;
}

bool EngineBinding::inDownloadMode() const
{
    std::lock_guard<std::mutex> lock(m_workerMutex);
    return m_downloadWorkerInside != std::thread::id();
}

int EngineBinding::workersRunning() const
{
    std::lock_guard<std::mutex> lock(m_workerMutex);
    return m_workers;
}

void EngineBinding::setReceiver(EngineReportQueue* queue)
{
    // A separate mutex; toReceiver holds it through each append, so rebinding waits for an append
    // already under way.
    std::lock_guard<std::mutex> lock(m_receiverMutex);
    m_receiver = queue;
}

void EngineBinding::clearReceiver(EngineReportQueue* queue)
{
    std::lock_guard<std::mutex> lock(m_receiverMutex);
    // An older queue's clear never unbinds a newer queue.
    if (m_receiver == queue)
        m_receiver = nullptr;
}
