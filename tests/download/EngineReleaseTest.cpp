#include "download/EngineBinding.h"
#include "platform/NamedLock.h"
#include "platform/ScopedOverride.h"
#include "tests/download/HandOverClock.h"
#include "tests/download/SessionFixture.h"

#include <QDeadlineTimer>
#include <QTest>

#include <thread>

// Closing the window: the engine is released only once its workers have left it.
class EngineReleaseTest : public SessionFixture {
    Q_OBJECT

private slots:
    void workerEntersTheEngineWhileTheInterfaceHoldsMutex();
    void closingReleasesTheEngineAfterTheWorkerLeaves();
    void closingBeforeAnySessionTouchesNoEngine();
    void closingWhileTheWorkerWaitsKeepsItOutOfTheEngine();
    void engineThreadsOutlivingTheReleaseRunMappedCode();
    void closingDuringTheWaitStopsTheEngineFirst();
};

// The worker hands its log line over and goes on into the engine, even while
// the user-interface thread holds "Mutex" and handles no events.
void EngineReleaseTest::workerEntersTheEngineWhileTheInterfaceHoldsMutex()
{
    startVerifiedSession();
    m_windows->journal.clear();
    NamedLock mutex(QStringLiteral("Mutex"));
    mutex.lock();
    pressStart();
    QDeadlineTimer deadline(10000);
    while (engine().threadsInside() == 0 && !deadline.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const bool entered = engine().threadsInside() == 1;
    mutex.unlock();
    QVERIFY(entered);
    QCOMPARE(m_windows->journal, QStringList());

    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_windows->journal, (QStringList{"AddMessage(Entering download mode..., 0)", "SetFrameCommands(0)"}));
}

void EngineReleaseTest::closingReleasesTheEngineAfterTheWorkerLeaves()
{
    startVerifiedSession();
    pressStart();
    waitInDownloadMode();
    controller().ReleaseEngine();
    QCOMPARE(engine().calls().last(), QStringLiteral("ReleaseDownloadObj"));
    QCOMPARE(engine().threadsInside(), 0);
    QVERIFY(!binding().isLoaded());
}

void EngineReleaseTest::closingBeforeAnySessionTouchesNoEngine()
{
    controller().ReleaseEngine();
    QVERIFY(!engine().isLoaded());
    QCOMPARE(m_windows->journal, QStringList());
}

// The worker is still in its second of waiting when the window closes: it must
// neither enter the released engine nor show that it did.
void EngineReleaseTest::closingWhileTheWorkerWaitsKeepsItOutOfTheEngine()
{
    startVerifiedSession();
    HandOverClock clock;
    pressStart();
    clock.waitForSleeper();
    const TestEngineProbe probe = engine();
    std::thread opener([&clock, probe] {
        while (!probe.calls().contains(QStringLiteral("ReleaseDownloadObj")))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        clock.open();
    });
    {
        ScopedOverride waitLonger(EngineBinding::releaseWaitLimit(), 3000);
        controller().ReleaseEngine();
    }
    opener.join();
    QVERIFY(!binding().isLoaded());
    QVERIFY(!engine().calls().contains(QStringLiteral("DownloadRun 0")));
    QCoreApplication::sendPostedEvents();
    QVERIFY(!m_windows->messages().contains(QStringLiteral("Entering download mode...")));
}

// A faulty engine leaves a thread behind that goes on calling back after its
// release: its code must still be mapped, its reports reach nobody, and the next
// session binds the same mapping again.
void EngineReleaseTest::engineThreadsOutlivingTheReleaseRunMappedCode()
{
    startVerifiedSession();
    engine().fireAfterRelease(true);
    controller().ReleaseEngine();
    QTRY_VERIFY(engine().firedAfterRelease() > 20);
    QCoreApplication::processEvents();
    QVERIFY(m_windows->calls(QStringLiteral("ShowCellProgress")).isEmpty());
    engine().stopFiring();

    QCOMPARE(controller().StartSession(0), 1);
    QTRY_COMPARE(engine().calls(), (QStringList{"InitDownloadObj", "VerifyDataofVKB", "ReleaseDownloadObj",
                                                "InitDownloadObj", "VerifyDataofVKB"}));
}

void EngineReleaseTest::closingDuringTheWaitStopsTheEngineFirst()
{
    startVerifiedSession();
    HandOverClock clock;
    stopInDownloadMode(clock);
    controller().ReleaseEngine();
    clock.fireTimers();
    QCOMPARE(engine().calls(), (QStringList{"InitDownloadObj", "VerifyDataofVKB", "DownloadRun 0", "DownloadStop", "ReleaseDownloadObj"}));
    QCOMPARE(engine().threadsInside(), 0);
}

QTEST_GUILESS_MAIN(EngineReleaseTest)
#include "EngineReleaseTest.moc"
