/*
 * Sets up and tears down the session each derived test runs in, and gives tests short steps that
 * drive the controller through verification into and out of download mode. init builds the folder,
 * package, clock, core and recording windows, and attaches the windows as both main frame and
 * configuration dialog. The helpers wait on the engine's call log and the windows' journal until
 * the controller has acted.
 */
#include "tests/download/SessionFixture.h"

#include "common/ProcessGlobals.h"
#include "common/RoleTable.h"
#include "download/EngineBinding.h"
#include "tests/download/HandOverClock.h"

#include <QTest>

void SessionFixture::init()
{
    m_folder = std::make_unique<SessionFolder>();
    m_package = m_folder->writePackage(QStringLiteral("M18.vkb"), "M18");
    m_clock = std::make_unique<ManualClock>(QDateTime(QDate(2014, 3, 3), QTime(9, 5, 0)));
    m_core = std::make_unique<DownloadCore>();
    m_windows = std::make_unique<RecordingWindows>(&controller());
    controller().AttachMainFrame(m_windows.get());
    controller().AttachConfigDialog(m_windows.get());
    // Each test starts as SMT; a test that needs another role emplaces its own override over this
    // one.
    m_role.emplace(g_nUserRole, int32_t(Role::SMT));
    m_messageBoxes.clear();
}

void SessionFixture::cleanup()
{
    // Any window call made from a worker thread fails the test here.
    QCOMPARE(m_windows->callsFromOtherThreads, 0);
    engine().letGo();
    controller().ReleaseEngine();
    // The release must unload the engine library, or the next test would find it loaded.
    QVERIFY(!binding().isLoaded());
    m_core.reset();
    m_commandLine.reset();
    m_role.reset();
    m_windows.reset();
    m_clock.reset();
    m_folder.reset();
}

void SessionFixture::writeConfig(const QString& imagePath)
{
    m_folder->writeUserConfig(m_package, imagePath);
}

void SessionFixture::verifyPassed(int status)
{
    // The report is fired only once the worker has reached the verify call; posted events are then
    // delivered so the controller handles it on this thread.
    QTRY_VERIFY(engine().calls().contains(QStringLiteral("VerifyDataofVKB")));
    engine().fireVerify(status, 2, kVerified);
    QCoreApplication::sendPostedEvents();
}

void SessionFixture::startVerifiedSession()
{
    writeConfig();
    QCOMPARE(controller().StartSession(0), 1);
    verifyPassed();
    QVERIFY(controller().isVerified());
    // The verification worker has left, so every worker counted later is the test's.
    QTRY_COMPARE(binding().workersRunning(), 0);
}

void SessionFixture::pressStart(const DownloadOptions& options)
{
    controller().SetOptions(options);
    controller().OnStartPressed();
}

void SessionFixture::waitInDownloadMode(int runs)
{
    QTRY_COMPARE(engine().threadsInside(), 1);
    QTRY_COMPARE(m_windows->messages().count(QStringLiteral("Entering download mode...")), runs);
}

void SessionFixture::stopInDownloadMode(HandOverClock& clock)
{
    clock.open();
    pressStart();
    waitInDownloadMode();
    controller().OnStopPressed();
}
