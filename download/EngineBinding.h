#pragma once
#include "common/DownloadOptions.h"
#include "common/RoleTable.h"
#include "download/EngineInterface.h"
#include "download/EngineLibrary.h"
#include "download/WorkerThreads.h"
#include "platform/Slot.h"

#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class EngineReportQueue;

// The binding to the engine library: the loaded library and its six exports, the
// parameter block handed to the engine, the receiver of the engine's records, and
// the worker threads that are inside (or about to enter) the engine. The
// application makes one; the engine's callbacks reach the one that bound it last.
class EngineBinding {
public:
    static constexpr const char* kLibraryFileName = "libMarlow.so";
    static constexpr int kDefaultReleaseWaitMilliseconds = 5000;

    // What a session start hands to the engine.
    struct Session {
        QString packagePath;
        QString imagePath;
        Role role = Role::SMT;
        DownloadOptions options;
    };

    EngineBinding() = default;
    // Release the engine first: the callbacks then forget this binding.
    ~EngineBinding();
    EngineBinding(const EngineBinding&) = delete;
    EngineBinding& operator=(const EngineBinding&) = delete;

    // Loads the library from the program directory if it is not loaded yet, then
    // refills the parameter block from the session; the engine's callbacks reach
    // this binding from then on. On failure the operator is shown the fatal
    // message, lastError() tells why and nothing else changes.
    bool BindEngine(const Session& session);
    // Gives the engine its release call, waits a bounded time for the workers to
    // leave it and unbinds it (its code stays mapped for the process's life); if a
    // worker does not come back the binding stays as it is.
    void ReleaseEngine();

    bool isLoaded() const { return m_library.isOpen(); }
    QString lastError() const { return m_lastError; }
    const EngineParams& params() const { return m_params; }
    // Milliseconds a release waits for the workers to leave the engine; a test
    // that needs another limit puts it here with a ScopedOverride.
    static Slot<int>& releaseWaitLimit();

    // Entry points called on the user-interface thread; only while loaded.
    void InitDownloadObj();
    void DownloadStop();

    // Entry points called by workers after they were admitted (enterUnlessReleasing,
    // enterDownloadMode).
    void VerifyDataofVKB();
    void DownloadRun();
    void DownloadCommandline();

    // Runs body on a thread of its own that counts as a worker from the moment the
    // thread exists until body returns, so ReleaseEngine waits for it. False when
    // no thread could be started: lastError() tells why and nothing is counted.
    bool startWorker(std::function<void()> body);
    // Called by a worker just before it enters the engine: runs prepare under the
    // gate unless the engine is being released or not loaded; true when the
    // worker may enter.
    bool enterUnlessReleasing(const std::function<bool()>& prepare);

    enum class DownloadWorkerStart { Started, AlreadyThere, Failed };
    // The download worker: one at a time inside the engine, and none started
    // while one is on its way in or inside and not told to stop; such a start
    // only opens download mode's gate again (the worker on its way enters). A
    // worker started after DownloadStop waits for the stopped one to leave the
    // engine. Failed as startWorker.
    DownloadWorkerStart startDownloadWorker(std::function<void()> body);
    // Download mode's gate, ordered against Stop: a Stop closes it, so a download
    // worker that has not entered the engine by then stays out. enterDownloadMode
    // is enterUnlessReleasing for the download worker, which also needs the gate
    // open and the engine free of another download worker.
    void closeDownloadEntry();
    bool enterDownloadMode(const std::function<bool()>& prepare);
    // A download worker is inside DownloadRun or DownloadCommandline, stopped or not.
    bool inDownloadMode() const;
    // Workers started and not yet ended, waiting or inside the engine.
    int workersRunning() const;

    // The queue the engine's reports are appended to; nullptr for none. Reports
    // already queued stay with their queue.
    void setReceiver(EngineReportQueue* queue);
    // Unbinds the queue if it is still the one bound.
    void clearReceiver(EngineReportQueue* queue);

    // Runs append on the bound queue under the lock that keeps it bound meanwhile,
    // so a report that arrives after the unbinding is dropped and never reaches a
    // queue that is gone.
    template <typename Append>
    void toReceiver(Append append)
    {
        std::lock_guard<std::mutex> lock(m_receiverMutex);
        if (m_receiver)
            append(*m_receiver);
    }

private:

    bool loadLibrary();
    void fillParams(const Session& session);
    bool launchWorker(std::function<void()> body, bool download);
    void workerEnded();
    bool downloadWorkerBusy() const;
    bool waitForWorkers();

    EngineLibrary m_library;
    QString m_lastError;
    EngineParams m_params{};
    std::u16string m_packagePath;
    std::u16string m_imagePath;

    std::mutex m_receiverMutex;
    EngineReportQueue* m_receiver = nullptr;

    mutable std::mutex m_workerMutex;
    std::condition_variable m_workersChanged;
    WorkerThreads m_threads;
    int m_workers = 0;
    bool m_releasing = false;
    bool m_downloadEntryOpen = false;
    // Download workers by thread; a default id is none.
    std::thread::id m_downloadWorkerOnItsWay;
    std::thread::id m_downloadWorkerInside;
    bool m_insideWorkerStopped = false;
};
