/*
 * Tests how EngineBinding loads the engine library, fills the parameter block it hands the engine,
 * sends the engine's callbacks to a report queue, and is torn down while worker threads may still
 * be inside the engine. Each test gets a fresh binding in init, and cleanup releases that binding
 * before destroying it. SessionFolder provides the folder that holds the test engine library.
 * TestEngineProbe is then asked which calls, parameter blocks and threads the loaded library saw.
 * Callbacks arrive on other threads and are posted to this one, so tests call sendPostedEvents
 * before checking what a ReportSink received.
 */
#include "download/EngineBinding.h"
#include "download/EngineCallbacks.h"
#include "download/EngineReportQueue.h"
#include "download/IEngineReportHandler.h"
#include "platform/MessageBox.h"
#include "platform/ProgramDirectory.h"
#include "platform/ScopedOverride.h"
#include "tests/download/EveryOption.h"
#include "tests/download/SessionFolder.h"
#include "tests/download/TestEngineProbe.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/ThreadsCannotStart.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

namespace {

// Keeps the kind of every report handed over, as the main frame's handler would see them.
class ReportSink final : public IEngineReportHandler {
public:
    // One entry per handled report, in arrival order, so a test can compare the whole sequence.
    QStringList kinds;
    // Only progress records are kept whole, so their cell, total and done fields can be checked.
    QList<EngineProgressRecord> progress;

    void HandleMessage(const EngineMessageReport&) override { kinds << QStringLiteral("message"); }
    void HandleProgress(const EngineProgressRecord& record) override
    {
        kinds << QStringLiteral("progress");
        progress << record;
    }
    void HandleState(const EngineStateRecord&) override { kinds << QStringLiteral("state"); }
    void HandleDevice(const EngineDeviceReport&) override { kinds << QStringLiteral("device"); }
    void HandleVerify(const EngineVerifyReport&) override { kinds << QStringLiteral("verify"); }
};

// Most tests use this package path. The image path is empty, and the role and options come from
// the caller, in the session's field order.
EngineBinding::Session session(Role role, const DownloadOptions& options = DownloadOptions())
{
    return {QStringLiteral("/packages/M18.vkb"), QString(), role, options};
}

// Set at the very end of a thread's life, after its worker body returned: a
// thread that is let go may still be there when the release returns.
struct ThreadEnd {
    // Points at the test's flag. When null, the destructor only sleeps.
    std::atomic<bool>* reached = nullptr;
    // The sleep widens the gap between the worker body returning and the thread really ending. A
    // release that returned before the thread was gone would therefore still see the flag false.
    ~ThreadEnd()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (reached)
            *reached = true;
    }
};

} // namespace

// Lets QTest data columns carry these two types.
Q_DECLARE_METATYPE(DownloadOptions)
Q_DECLARE_METATYPE(Role)

class EngineBindingTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadsFromTheProgramDirectoryNeverTheCurrentOne();
    void refusesALibraryThatLacksAnExport();
    void fillsTheParameterBlock_data();
    void fillsTheParameterBlock();
    void secondBindReusesTheLoadedLibrary();
    void callbacksPostOnlyToABoundReceiver();
    void callbacksReachTheBindingThatBoundTheEngineLast();
    void releaseUnbindsOnceTheWorkersHaveLeft();
    void releaseKeepsTheBindingWhileAWorkerStaysInside();
    void aWorkerNotYetInsideStaysOutDuringRelease();
    void aThreadThatCannotStartIsReportedAndNotCounted();
    void oneDownloadWorkerAtATime();

private:
    // Collects the texts of message boxes shown during a test; init clears it.
    MessageBoxRecorder m_messageBoxes;
    // Each test binds the engine through a binding of its own.
    std::optional<EngineBinding> m_binding;
};

// Each test starts with no recorded boxes and a newly constructed binding.
void EngineBindingTest::init()
{
    m_messageBoxes.clear();
    m_binding.emplace();
}

// ReleaseEngine runs before the binding is destroyed, whatever state the test left it in.
void EngineBindingTest::cleanup()
{
    m_binding->ReleaseEngine();
    m_binding.reset();
}

void EngineBindingTest::loadsFromTheProgramDirectoryNeverTheCurrentOne()
{
    // The planted folder keeps its copy of the library, but the library is removed from the
    // program folder. A successful load could then only come from the current directory.
    SessionFolder planted;
    SessionFolder program;
    QFile::remove(program.enginePath());
    const QString previousDirectory = QDir::currentPath();
    // The current directory becomes the planted folder, and the program directory becomes the
    // emptied one.
    QVERIFY(QDir::setCurrent(planted.path()));
    Platform::setProgramDirectory(program.path());

    EngineBinding& binding = *m_binding;
    // ignoreMessage also makes the test fail if this warning, naming the missing library, is never
    // emitted.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^The engine library could not be loaded: .*libMarlow.so")));
    QVERIFY(!binding.BindEngine(session(Role::SMT)));
    QCOMPARE(m_messageBoxes.texts(), QStringList{QStringLiteral("Fatal error: load download library failed!")});
    QVERIFY(!binding.isLoaded());
    // The probe confirms the copy in the current directory was not loaded either.
    QVERIFY(!TestEngineProbe(planted.enginePath()).isLoaded());

    // The next session start tries again, and finds the library once it is installed.
    QVERIFY(QFile::copy(QStringLiteral(TEST_ENGINE_LIBRARY), program.enginePath()));
    // The failed bind left nothing behind, so this attempt loads the library just copied into the
    // program folder.
    QVERIFY(binding.BindEngine(session(Role::SMT)));
    QVERIFY(TestEngineProbe(program.enginePath()).isLoaded());
    QVERIFY(!TestEngineProbe(planted.enginePath()).isLoaded());
    // Restores the working directory for the tests that follow.
    QDir::setCurrent(previousDirectory);
}

void EngineBindingTest::refusesALibraryThatLacksAnExport()
{
    // The folder holds a library built without the DownloadStop export.
    SessionFolder folder(QStringLiteral(TEST_ENGINE_WITHOUT_STOP_LIBRARY));
    EngineBinding& binding = *m_binding;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("does not export DownloadStop$")));
    QVERIFY(!binding.BindEngine(session(Role::SMT)));
    QCOMPARE(m_messageBoxes.texts(), QStringList{QStringLiteral("Fatal error: load download library failed!")});
    // lastError names the missing symbol, and QVERIFY2 prints it if the check fails.
    QVERIFY2(binding.lastError().contains(QStringLiteral("DownloadStop")), qPrintable(binding.lastError()));
    QVERIFY(!binding.isLoaded());
    // The library is not left loaded after being refused.
    QVERIFY(!TestEngineProbe(folder.enginePath()).isLoaded());
}

// CKeMMC is the one flag not copied straight from the options. With every option set, it reaches
// the block for SMT and Developer but is 0 for Customer. Without the option it is 0 for every
// role.
void EngineBindingTest::fillsTheParameterBlock_data()
{
    QTest::addColumn<Role>("role");
    QTest::addColumn<DownloadOptions>("options");
    QTest::addColumn<int>("CKeMMC");
    QTest::newRow("SMT, all options") << Role::SMT << kEveryOption << 1;
    QTest::newRow("Developer, all options") << Role::Developer << kEveryOption << 1;
    QTest::newRow("Customer never checks the eMMC") << Role::Customer << kEveryOption << 0;
    QTest::newRow("Assembly, no options") << Role::Assembly << DownloadOptions() << 0;
    QTest::newRow("SMT, every other option")
        << Role::SMT << DownloadOptions{.DownLoadVKB = 1, .CKPhoneName = 1, .CKFuse = 1, .DownLK = 1, .DownUserdata = 1} << 0;
    QTest::newRow("Developer, only the system partition") << Role::Developer << DownloadOptions{.DownSystem = 1} << 0;
}

void EngineBindingTest::fillsTheParameterBlock()
{
    QFETCH(Role, role);
    QFETCH(DownloadOptions, options);
    QFETCH(int, CKeMMC);
    SessionFolder folder;
    EngineBinding& binding = *m_binding;
    // The non-ASCII package path checks that the text reaches the engine unchanged as UTF-16.
    QVERIFY(binding.BindEngine({QStringLiteral("/packages/Ünïcode M18.vkb"), QString(), role, options}));
    // InitDownloadObj hands the block to the engine, and the probe records what it received.
    binding.InitDownloadObj();

    const QList<TestEngineParamsSeen> seen = TestEngineProbe(folder.enginePath()).paramsSeen();
    // Exactly one InitDownloadObj call was seen.
    QCOMPARE(seen.size(), 1);
    const EngineParams& block = seen[0].block;
    QCOMPARE(QString::fromUtf16(seen[0].packagePath), QStringLiteral("/packages/Ünïcode M18.vkb"));
    QCOMPARE(QString::fromUtf16(seen[0].imagePath), QString());
    // An empty image path is still passed as a non-null pointer.
    QVERIFY(block.imagePath != nullptr);
    QCOMPARE(block.reserved, 0);
    QCOMPARE(block.role, int32_t(role));
    QCOMPARE(block.ready, 1);
    QCOMPARE(block.DownLoadVKB, options.DownLoadVKB);
    QCOMPARE(block.DownloadRES, options.DownloadRES);
    QCOMPARE(block.CKPhoneName, options.CKPhoneName);
    QCOMPARE(block.CKeMMC, CKeMMC);
    QCOMPARE(block.CKFuse, options.CKFuse);
    QCOMPARE(block.CKInstrument, options.CKInstrument);
    QCOMPARE(block.DownLK, options.DownLK);
    QCOMPARE(block.DownSystem, options.DownSystem);
    QCOMPARE(block.DownUserdata, options.DownUserdata);
    // Each callback slot holds the address of the matching OnEngine function from
    // EngineCallbacks.h.
    QVERIFY(block.onVerify == &OnEngineVerify);
    QVERIFY(block.onDevice == &OnEngineDevice);
    QVERIFY(block.onMessage == &OnEngineMessage);
    QVERIFY(block.onProgress == &OnEngineProgress);
    QVERIFY(block.onState == &OnEngineState);
}

// Binding a second time with a different session reuses the loaded library and only gives the
// engine a new block.
void EngineBindingTest::secondBindReusesTheLoadedLibrary()
{
    SessionFolder folder;
    EngineBinding& binding = *m_binding;
    QVERIFY(binding.BindEngine(session(Role::SMT)));
    binding.InitDownloadObj();
    QVERIFY(binding.BindEngine(session(Role::Developer, kEveryOption)));
    binding.InitDownloadObj();

    // A reloaded library would have forgotten the first call.
    const TestEngineProbe engine(folder.enginePath());
    // Both calls appear in one list, which would start empty after a reload.
    QCOMPARE(engine.calls(), (QStringList{QStringLiteral("InitDownloadObj"), QStringLiteral("InitDownloadObj")}));
    const QList<TestEngineParamsSeen> seen = engine.paramsSeen();
    // Each call saw its own session's role, and the second also carries the flags from
    // kEveryOption.
    QCOMPARE(seen[0].block.role, int32_t(Role::SMT));
    QCOMPARE(seen[1].block.role, int32_t(Role::Developer));
    QCOMPARE(seen[1].block.CKFuse, 1);
}

void EngineBindingTest::callbacksPostOnlyToABoundReceiver()
{
    // No engine is loaded here: plain threads call the callbacks directly, as the engine would.
    RouteEngineReportsTo(&*m_binding);
    ReportSink sink;
    // The queue is held on the heap so it can be destroyed in the middle of the test.
    auto queue = std::make_unique<EngineReportQueue>(sink);
    // Before setReceiver, the report finds no receiver and is dropped: nothing is queued and
    // nothing is delivered.
    std::thread([] { OnEngineProgress(2, 100, 40); }).join();
    QCoreApplication::sendPostedEvents();
    QVERIFY(sink.kinds.isEmpty());
    QCOMPARE(queue->queuedReports(), 0);

    m_binding->setReceiver(queue.get());
    // One report of each kind from another thread. The sink sees them in the order they were sent.
    std::thread([] {
        OnEngineMessage(EngineMessageRecord{});
        OnEngineProgress(2, 100, 40);
        OnEngineState(2, 0, 1);
        OnEngineDevice(EngineDeviceRecord{});
        OnEngineVerify(EngineVerifyRecord{});
    }).join();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(sink.kinds, (QStringList{"message", "progress", "state", "device", "verify"}));
    QCOMPARE(sink.progress.size(), 1);
    // The progress arguments land as cell, total and done, in that order.
    QCOMPARE(sink.progress[0].cell, 2);
    QCOMPARE(sink.progress[0].total, 100);
    QCOMPARE(sink.progress[0].done, 40);

    // Reports still queued for a queue that goes away are freed with it; once it
    // is unbound, later reports are dropped.
    OnEngineProgress(3, 100, 50);
    // This report and the progress report above are posted from this thread and not yet delivered
    // when the queue goes away.
    OnEngineMessage(EngineMessageRecord{});
    // clearReceiver is given the queue being unbound, and only then is the queue destroyed with
    // its two pending reports.
    m_binding->clearReceiver(queue.get());
    queue.reset();
    // After unbinding, this report has no receiver.
    std::thread([] { OnEngineState(2, 0, 1); }).join();
    QCoreApplication::sendPostedEvents();
    // Still five: neither the freed reports nor the late one reached the sink.
    QCOMPARE(sink.kinds.size(), 5);
}

// The callbacks carry no context: they reach the binding that bound the engine
// last, and nothing once that binding has gone.
void EngineBindingTest::callbacksReachTheBindingThatBoundTheEngineLast()
{
    SessionFolder folder;
    const TestEngineProbe engine(folder.enginePath());
    ReportSink firstSink;
    ReportSink secondSink;
    EngineReportQueue firstQueue(firstSink);
    EngineReportQueue secondQueue(secondSink);
    // The test's binding gets its receiver before it binds the engine.
    m_binding->setReceiver(&firstQueue);
    QVERIFY(m_binding->BindEngine(session(Role::SMT)));
    m_binding->InitDownloadObj();
    {
        // A second binding binds the same library after the first, so the callbacks now lead to
        // its receiver.
        EngineBinding second;
        second.setReceiver(&secondQueue);
        QVERIFY(second.BindEngine(session(Role::SMT)));
        second.InitDownloadObj();
        // fireProgress makes the loaded engine call back itself, rather than the test calling
        // OnEngineProgress.
        engine.fireProgress(2, 100, 40);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(firstSink.kinds, QStringList());
        QCOMPARE(secondSink.kinds, QStringList{QStringLiteral("progress")});
        // Releasing the second binding leaves the callbacks with no binding to reach, although the
        // test's binding is still bound.
        second.ReleaseEngine();
    }
    // Neither sink gets this report: the earlier binding does not become reachable again when the
    // later one goes away.
    std::thread([] { OnEngineProgress(2, 100, 50); }).join();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(firstSink.kinds, QStringList());
    QCOMPARE(secondSink.kinds.size(), 1);
    // Unbinds the stack queue before it is destroyed when the test returns.
    m_binding->clearReceiver(&firstQueue);
}

void EngineBindingTest::releaseUnbindsOnceTheWorkersHaveLeft()
{
    SessionFolder folder;
    const TestEngineProbe engine(folder.enginePath());
    EngineBinding& binding = *m_binding;
    QVERIFY(binding.BindEngine(session(Role::SMT)));
    binding.InitDownloadObj();
    std::atomic<bool> threadEnded{false};
    binding.startWorker([&binding, &threadEnded] {
        // thread_local makes ThreadEnd's destructor run at thread exit, after the lambda has
        // returned.
        thread_local ThreadEnd end;
        end.reached = &threadEnded;
        // The worker enters the engine only if no release is under way.
        if (binding.enterUnlessReleasing(nullptr))
            binding.DownloadRun();
    });
    // Waits until the worker is inside DownloadRun before releasing.
    QTRY_COMPARE(engine.threadsInside(), 1);

    // When this returns, the worker has left the engine and its thread has ended. Waiting for the
    // inside count to drop would not be enough; the thread itself must be waited for.
    binding.ReleaseEngine();
    QVERIFY(!binding.isLoaded());
    QCOMPARE(engine.threadsInside(), 0);
    QVERIFY(threadEnded);
    // ReleaseDownloadObj is the last call the engine saw, so nothing reached the engine after it.
    QCOMPARE(engine.calls().last(), QStringLiteral("ReleaseDownloadObj"));
}

void EngineBindingTest::releaseKeepsTheBindingWhileAWorkerStaysInside()
{
    SessionFolder folder;
    const TestEngineProbe engine(folder.enginePath());
    EngineBinding& binding = *m_binding;
    QVERIFY(binding.BindEngine(session(Role::SMT)));
    binding.InitDownloadObj();
    // holdInRun keeps the worker inside DownloadRun even after ReleaseDownloadObj, until letGo.
    engine.holdInRun(true);
    binding.startWorker([&binding] {
        if (binding.enterUnlessReleasing(nullptr))
            binding.DownloadRun();
    });
    QTRY_COMPARE(engine.threadsInside(), 1);

    // Lowers the release wait limit to 200 for this test, so the release gives up quickly.
    ScopedOverride waitBriefly(EngineBinding::releaseWaitLimit(), 200);
    QTest::ignoreMessage(QtWarningMsg, "The engine library stays loaded: a worker has not come back from it");
    // The wait runs out. ReleaseDownloadObj was called, but the library stays loaded while a
    // worker is still inside it.
    binding.ReleaseEngine();
    QVERIFY(binding.isLoaded());
    QVERIFY(engine.isLoaded());
    QVERIFY(engine.calls().contains(QStringLiteral("ReleaseDownloadObj")));

    // Once the worker has returned, a second release completes the unload.
    engine.letGo();
    QTRY_COMPARE(engine.threadsInside(), 0);
    binding.ReleaseEngine();
    QVERIFY(!binding.isLoaded());
}

void EngineBindingTest::aWorkerNotYetInsideStaysOutDuringRelease()
{
    SessionFolder folder;
    const TestEngineProbe engine(folder.enginePath());
    EngineBinding& binding = *m_binding;
    QVERIFY(binding.BindEngine(session(Role::SMT)));
    binding.InitDownloadObj();
    // Stays -1 until the worker has made its attempt.
    std::atomic<int> admitted{-1};
    binding.startWorker([&] {
        // The worker tries to enter only after ReleaseDownloadObj was called, that is, in the
        // middle of the release.
        while (!engine.calls().contains(QStringLiteral("ReleaseDownloadObj")))
            std::this_thread::yield();
        // Refused even though the callback returns true, because a release is under way.
        const bool enter = binding.enterUnlessReleasing([] { return true; });
        admitted = enter ? 1 : 0;
        if (enter)
            binding.DownloadRun();
    });

    binding.ReleaseEngine();
    // 0 rather than -1: the release waited for the worker thread to finish its attempt.
    QCOMPARE(admitted.load(), 0);
    QVERIFY(!binding.isLoaded());
    QCOMPARE(engine.threadsInside(), 0);
}

void EngineBindingTest::aThreadThatCannotStartIsReportedAndNotCounted()
{
    SessionFolder folder;
    EngineBinding& binding = *m_binding;
    QVERIFY(binding.BindEngine(session(Role::SMT)));
    bool started = true;
    EngineBinding::DownloadWorkerStart downloadStart = EngineBinding::DownloadWorkerStart::Started;
    {
        // While noThreads is in scope, starting a thread fails.
        ThreadsCannotStart noThreads;
        // startWorker reports the failure by returning false, and startDownloadWorker by returning
        // Failed.
        started = binding.startWorker([] {});
        downloadStart = binding.startDownloadWorker([] {});
    }
    QVERIFY(!started);
    QCOMPARE(downloadStart, EngineBinding::DownloadWorkerStart::Failed);
    QVERIFY2(binding.lastError().startsWith(QStringLiteral("The download worker could not be started: ")),
             qPrintable(binding.lastError()));

    // Nothing was counted: the release does not wait for a worker that never was.
    ScopedOverride waitBriefly(EngineBinding::releaseWaitLimit(), 100);
    // Unloads despite the short limit, because no worker was counted.
    binding.ReleaseEngine();
    QVERIFY(!binding.isLoaded());
}

void EngineBindingTest::oneDownloadWorkerAtATime()
{
    SessionFolder folder;
    const TestEngineProbe engine(folder.enginePath());
    EngineBinding& binding = *m_binding;
    QVERIFY(binding.BindEngine(session(Role::SMT)));
    binding.InitDownloadObj();
    const auto downloadWorker = [&binding] {
        if (binding.enterDownloadMode(nullptr))
            binding.DownloadRun();
    };
    // The first download worker starts and is inside the engine before the others are tried.
    QCOMPARE(binding.startDownloadWorker(downloadWorker), EngineBinding::DownloadWorkerStart::Started);
    QTRY_COMPARE(engine.threadsInside(), 1);
    // Every further start while that worker is inside returns AlreadyThere. Fifty tries check that
    // none slips through.
    for (int i = 0; i < 50; ++i)
        QCOMPARE(binding.startDownloadWorker(downloadWorker), EngineBinding::DownloadWorkerStart::AlreadyThere);

    // Once that worker was told to stop, the next one starts (and enters after it left).
    binding.DownloadStop();
    QCOMPARE(binding.startDownloadWorker(downloadWorker), EngineBinding::DownloadWorkerStart::Started);
    // The probe logs each run under the same entry, so two entries show the second worker also
    // reached DownloadRun.
    QTRY_COMPARE(engine.calls().count(QStringLiteral("DownloadRun 0")), 2);
    QTRY_COMPARE(engine.threadsInside(), 1);
}

// Runs the tests under a QCoreApplication, which the posted-event delivery needs.
QTEST_GUILESS_MAIN(EngineBindingTest)
#include "EngineBindingTest.moc"
