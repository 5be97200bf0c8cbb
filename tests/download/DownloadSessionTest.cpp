/*
 * Drives the DownloadController singleton through whole download sessions against a test engine
 * library. TestEngineProbe watches the engine, RecordingWindows logs every window call, and the
 * clock is replaced by ManualClock or, where a worker must be stopped at a chosen point, by
 * HandOverClock. StartSession reads the package from UserConfig.xml, binds the engine and verifies
 * on a worker. A passed report, delivered by verifyPassed, marks the package verified. Start then
 * runs a worker that waits a second and enters DownloadRun, and Stop waits a second by a timer
 * before DownloadStop. cleanup releases the engine and requires that no window was called from
 * another thread.
 */
#include "common/ProcessGlobals.h"
#include "download/DownloadController.h"
#include "download/EngineBinding.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/NamedLock.h"
#include "platform/ScopedOverride.h"
#include "tests/support/RecordingWindows.h"
#include "tests/download/EveryOption.h"
#include "tests/download/SessionFolder.h"
#include "tests/download/TestEngineProbe.h"
#include "tests/support/ManualClock.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/ThreadsCannotStart.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

#include <array>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace {

// This is the text a passed verification carries; the controller shows it in row 1 of the
// configuration dialog.
const QString kVerified = QStringLiteral("M18 package checked");

// The nine download options are listed in a fixed order so that a parameter block compares as one
// list; index 3 is CKeMMC.
QList<int> optionsOf(const EngineParams& block)
{
    return {block.DownLoadVKB, block.DownloadRES, block.CKPhoneName, block.CKeMMC, block.CKFuse,
            block.CKInstrument, block.DownLK, block.DownSystem, block.DownUserdata};
}

// A clock the test drives by hand at every point where a worker and Stop hand
// over: a sleep lasts until the test opens it (and, on request, holds once more
// as it ends, until the test lets it go on), and a timer runs only when the test
// fires it.
class HandOverClock final : public Clock {
public:
    // Releases any worker still in sleep so that none stays blocked on a clock that is going away.
    // m_installed, the last member, is then the first destroyed and puts the previous clock back.
    ~HandOverClock() override
    {
        holdAsTheWaitEnds(false);
        open();
    }

    QDateTime now() const override { return QDateTime(QDate(2014, 3, 3), QTime(9, 5, 0)); }
    // The requested length is ignored. A sleeper counts itself, waits until open, marks the end of
    // its wait for waitUntilTheWaitEnds, and then waits while a hold is set. open is never undone,
    // so once the clock is opened, later sleeps stop only at the hold.
    void sleep(int) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // m_sleepers only grows, so it counts every sleep ever begun, not only those still
        // waiting.
        ++m_sleepers;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
        m_ending = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return !m_holdAtEnd; });
        m_ending = false;
    }
    // Nothing runs here: the delay is recorded and the work is queued for fireTimers.
    void singleShot(int milliseconds, QObject* context, std::function<void()> work) override
    {
        m_timerDelays << milliseconds;
        m_timers.push_back({QPointer<QObject>(context), std::move(work)});
    }

    void waitForSleeper()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_sleepers > 0; });
    }
    void open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    void holdAsTheWaitEnds(bool hold)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_holdAtEnd = hold;
        m_changed.notify_all();
    }
    void waitUntilTheWaitEnds()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_ending; });
    }
    int sleepers()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sleepers;
    }
    // Every delay a timer was asked for.
    QList<int> timerDelays() const { return m_timerDelays; }
    // Swapping the list out first means that timers queued by the fired work wait for the next
    // call. A timer whose context object has been destroyed is dropped without running.
    void fireTimers()
    {
        std::vector<Timer> due;
        due.swap(m_timers);
        for (const Timer& timer : due)
            if (timer.context)
                timer.work();
    }

private:
    struct Timer {
        QPointer<QObject> context;
        std::function<void()> work;
    };

    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_sleepers = 0;
    bool m_open = false;
    bool m_holdAtEnd = false;
    bool m_ending = false;
    QList<int> m_timerDelays;
    std::vector<Timer> m_timers;
    ScopedOverride<Clock*> m_installed{Clock::slot(), this};
};

} // namespace

class DownloadSessionTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void verifiedPackageThenStartEntersDownloadMode();
    void startWithoutAVerifiedPackageVerifiesThenDownloads();
    void stopThenStartDoesNotVerifyAgain();
    void failedVerificationLeavesDownloadMode();
    void passedWithNonzeroStatusIsNotVerified();
    void oneShotLeavesDownloadModeAfterAFinishedCell_data();
    void oneShotLeavesDownloadModeAfterAFinishedCell();
    void commandLineModeDownloadsWithoutVerifying();
    void sessionStartNeedsAReadablePackage_data();
    void sessionStartNeedsAReadablePackage();
    void roleOutsideOneToFourStartsNothing_data();
    void roleOutsideOneToFourStartsNothing();
    void missingEngineGivesTheCommandsBack();
    void emptyImagePathKeepsThePreviousOne();
    void secondSessionStartReinitialisesWithoutReloading();
    void optionsReachTheEngineOnlyAtSessionStart_data();
    void optionsReachTheEngineOnlyAtSessionStart();
    void workerEntersTheEngineWhileTheInterfaceHoldsMutex();
    void closingReleasesTheEngineAfterTheWorkerLeaves();
    void closingBeforeAnySessionTouchesNoEngine();
    void closingWhileTheWorkerWaitsKeepsItOutOfTheEngine();
    void engineThreadsOutlivingTheReleaseRunMappedCode();
    void stopWaitsItsSecondByATimer();
    void finishedCellsLeaveDownloadModeOnce_data();
    void finishedCellsLeaveDownloadModeOnce();
    void settledOnlyOnceTheEngineHasSaidItsLast();
    void startDuringTheWaitEntersAfterTheEngineStopped();
    void closingDuringTheWaitStopsTheEngineFirst();
    void stopAtEveryPointOfTheHandOver_data();
    void stopAtEveryPointOfTheHandOver();
    void repeatedPassedVerificationsStartOneDownloadWorker();
    void aFloodWhileTheWindowIsBusyKeepsEveryOtherReportInOrder();
    void startAfterAnIgnoredStopWaitsForTheWorkerInside();
    void aWorkerThatCannotStartIsReported_data();
    void aWorkerThatCannotStartIsReported();

private:
    DownloadController& controller() { return DownloadController::Instance(); }
    // Each call builds a new probe on the engine library in this test's folder; the probe reports
    // the calls, the parameters and the threads inside that library.
    TestEngineProbe engine() const { return TestEngineProbe(m_folder->enginePath()); }
    void writeConfig(const QString& imagePath = QString());
    void verifyPassed(int status = 0);
    void startVerifiedSession();
    void pressStart(const DownloadOptions& options = DownloadOptions());
    void waitInDownloadMode(int runs = 1);

    std::unique_ptr<SessionFolder> m_folder;
    std::unique_ptr<RecordingWindows> m_windows;
    std::unique_ptr<ManualClock> m_clock;
    QString m_package;
    MessageBoxRecorder m_messageBoxes;
    std::optional<ScopedOverride<IMainFrame*>> m_frame;
    std::optional<ScopedOverride<int32_t>> m_role;
    std::optional<ScopedOverride<bool>> m_commandLine;
};

void DownloadSessionTest::init()
{
    m_folder = std::make_unique<SessionFolder>();
    // The package's header names model M18, which modelName later reports.
    m_package = m_folder->writePackage(QStringLiteral("M18.vkb"), "M18");
    m_clock = std::make_unique<ManualClock>(QDateTime(QDate(2014, 3, 3), QTime(9, 5, 0)));
    m_windows = std::make_unique<RecordingWindows>();
    m_frame.emplace(DownloadController::mainFrameSlot(), m_windows.get());
    DownloadController::Instance().AttachConfigDialog(m_windows.get());
    // Role 1 is the default; a test replaces it by emplacing the optional again, which first
    // destroys the current override.
    m_role.emplace(g_nUserRole, 1);
    m_messageBoxes.clear();
}

void DownloadSessionTest::cleanup()
{
    // Every window call has to come from the user-interface thread, so workers must hand their
    // reports over as posted events.
    QCOMPARE(m_windows->callsFromOtherThreads, 0);
    // letGo frees a run held by holdInRun, so the release below does not wait on a worker stuck in
    // the engine.
    engine().letGo();
    DownloadController::ReleaseEngine();
    QVERIFY(!EngineBinding::instance().isLoaded());
    // The frame override points at m_windows, so it goes before the windows object; ReleaseEngine
    // has already destroyed the controller that held the configuration dialog.
    m_frame.reset();
    m_commandLine.reset();
    m_role.reset();
    m_windows.reset();
    m_clock.reset();
    m_folder.reset();
}

void DownloadSessionTest::writeConfig(const QString& imagePath)
{
    m_folder->writeUserConfig(m_package, imagePath);
}

void DownloadSessionTest::verifyPassed(int status)
{
    // Verification runs on a worker, so the report is fired only once the worker has reached
    // VerifyDataofVKB. 2 is the result these tests treat as passed, while 3 fails in
    // failedVerificationLeavesDownloadMode. Status 0 is needed for the package to count as
    // verified. sendPostedEvents then delivers the queued report on this thread.
    QTRY_VERIFY(engine().calls().contains(QStringLiteral("VerifyDataofVKB")));
    engine().fireVerify(status, 2, kVerified);
    QCoreApplication::sendPostedEvents();
}

void DownloadSessionTest::startVerifiedSession()
{
    writeConfig();
    QCOMPARE(controller().StartSession(0), 1);
    verifyPassed();
    QVERIFY(controller().isVerified());
}

void DownloadSessionTest::pressStart(const DownloadOptions& options)
{
    controller().SetOptions(options);
    controller().OnStartPressed();
}

void DownloadSessionTest::waitInDownloadMode(int runs)
{
    // The worker can be inside the engine before its posted entry message is shown, so both are
    // awaited.
    QTRY_COMPARE(engine().threadsInside(), 1);
    QTRY_COMPARE(m_windows->messages().count(QStringLiteral("Entering download mode...")), runs);
}

void DownloadSessionTest::verifiedPackageThenStartEntersDownloadMode()
{
    writeConfig();
    QCOMPARE(controller().StartSession(0), 1);
    // Commands are disabled before anything else while the session starts.
    QCOMPARE(m_windows->journal.value(0), QStringLiteral("SetCommandsEnabled(0)"));
    QCOMPARE(controller().modelName(), QStringLiteral("M18"));
    QCOMPARE(controller().packagePath(), m_package);
    verifyPassed();
    // A pass logs to both lists, fills row 1, gives the configuration and the commands back, and
    // closes the dialog.
    QCOMPARE(m_windows->journal.mid(1), (QStringList{
        "AddMessage(Verify data file Ok!, 1)", "ConfigMessage(Verify data file Ok!, 1)", "SetRowValue(1, " + kVerified + ")",
        "SetConfigEnabled(1)", "SetCommandsEnabled(1)", "CloseConfig()"}));
    QCOMPARE(engine().calls(), (QStringList{"InitDownloadObj", "VerifyDataofVKB"}));

    m_windows->journal.clear();
    pressStart();
    waitInDownloadMode();
    QCOMPARE(m_windows->journal, (QStringList{"AddMessage(Entering download mode..., 0)", "SetFrameCommands(0)"}));
    QCOMPARE(engine().calls(), (QStringList{"InitDownloadObj", "VerifyDataofVKB", "DownloadRun 0"}));
    // The one second of sleep is the worker's wait before it enters the engine.
    QCOMPARE(m_clock->sleptMilliseconds(), 1000);
}

void DownloadSessionTest::startWithoutAVerifiedPackageVerifiesThenDownloads()
{
    writeConfig();
    pressStart();
    // Without a verified package, Start verifies first; mode 1 is reported at once, before the
    // report arrives.
    QCOMPARE(controller().Mode(), 1);
    verifyPassed();
    QVERIFY(m_windows->journal.contains(QStringLiteral("SetStopEnabled(1)")));
    waitInDownloadMode();
    QCOMPARE(engine().calls(), (QStringList{"InitDownloadObj", "VerifyDataofVKB", "DownloadRun 0"}));
}

void DownloadSessionTest::stopThenStartDoesNotVerifyAgain()
{
    startVerifiedSession();
    pressStart();
    waitInDownloadMode();
    // Reports a state for cell 3, which the next Start must reset to idle without showing a
    // status.
    engine().fireState(3, 0, 1);
    QCoreApplication::sendPostedEvents();

    m_windows->journal.clear();
    controller().OnStopPressed();
    QCOMPARE(m_windows->journal, (QStringList{"SetFrameCommands(1)", "AddMessage(Exit download mode..., 0)"}));
    QTRY_COMPARE(engine().threadsInside(), 0);
    // The two seconds in all are the worker's wait before entering and Stop's wait before
    // DownloadStop.
    QCOMPARE(m_clock->sleptMilliseconds(), 2000);

    m_windows->journal.clear();
    pressStart();
    QCOMPARE(controller().cellRunState(3), CellIdle);
    waitInDownloadMode(1);
    // The package stays verified across Stop, so the second Start goes straight to DownloadRun.
    QCOMPARE(engine().calls(), (QStringList{"InitDownloadObj", "VerifyDataofVKB", "DownloadRun 0", "DownloadStop", "DownloadRun 0"}));
    QVERIFY(m_windows->calls(QStringLiteral("ShowCellStatus")).isEmpty());
}

void DownloadSessionTest::failedVerificationLeavesDownloadMode()
{
    writeConfig();
    QCOMPARE(controller().StartSession(0), 1);
    QTRY_VERIFY(engine().calls().contains(QStringLiteral("VerifyDataofVKB")));
    m_windows->journal.clear();
    engine().fireVerify(0, 3, QStringLiteral("VKB checksum wrong"));
    QCoreApplication::sendPostedEvents();
    // A failed verification presses Stop for the user and logs the engine's text at level 2 in
    // both lists.
    QCOMPARE(m_windows->journal, (QStringList{
        "SetCommandsEnabled(1)", "SetFrameCommands(0)", "SetConfigEnabled(1)", "PressStop()", "SetFrameCommands(1)",
        "AddMessage(Exit download mode..., 0)", "AddMessage(VKB checksum wrong, 2)", "ConfigMessage(VKB checksum wrong, 2)"}));
    QTRY_COMPARE(engine().calls().last(), QStringLiteral("DownloadStop"));
    QVERIFY(!controller().isVerified());

    pressStart();
    // The failure cleared verification, so Start verifies again.
    QTRY_COMPARE(engine().calls().count(QStringLiteral("VerifyDataofVKB")), 2);
}

void DownloadSessionTest::passedWithNonzeroStatusIsNotVerified()
{
    writeConfig();
    QCOMPARE(controller().StartSession(0), 1);
    verifyPassed(1);
    QVERIFY(!controller().isVerified());
    QVERIFY(m_windows->messages().contains(QStringLiteral("Verify data file Ok!")));
    // A nonzero status shows the pass message but leaves the dialog open and the package
    // unverified, so Start initialises and verifies again.
    QVERIFY(m_windows->calls(QStringLiteral("CloseConfig")).isEmpty());

    pressStart();
    QTRY_COMPARE(engine().calls(), (QStringList{"InitDownloadObj", "VerifyDataofVKB", "InitDownloadObj", "VerifyDataofVKB"}));
}

void DownloadSessionTest::oneShotLeavesDownloadModeAfterAFinishedCell_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("commandLine");
    QTest::addColumn<bool>("leaves");
    QTest::newRow("role 1 stays") << 1 << false << false;
    QTest::newRow("role 2 stays") << 2 << false << false;
    QTest::newRow("role 3 leaves") << 3 << false << true;
    QTest::newRow("role 4 leaves") << 4 << false << true;
    // Command-line mode leaves after a finished cell whatever the role, while isOneShot depends on
    // the role alone.
    QTest::newRow("command-line mode leaves, even for role 1") << 1 << true << true;
}

void DownloadSessionTest::oneShotLeavesDownloadModeAfterAFinishedCell()
{
    QFETCH(int, role);
    QFETCH(bool, commandLine);
    QFETCH(bool, leaves);
    m_role.emplace(g_nUserRole, role);
    m_commandLine.emplace(CommandLineModeSlot(), commandLine);
    writeConfig();
    pressStart();
    if (!commandLine)
        verifyPassed();
    QTRY_COMPARE(engine().threadsInside(), 1);

    // States 1 then 2 take cell 2 through to a finish. Only the rows that leave then press Stop,
    // call DownloadStop and report leaving download mode.
    engine().fireState(2, 0, 1);
    engine().fireState(2, 0, 2);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(controller().isOneShot(), role > 2);
    QCOMPARE(m_windows->calls(QStringLiteral("PressStop")).size(), leaves ? 1 : 0);
    QTRY_COMPARE(engine().threadsInside(), leaves ? 0 : 1);
    QCOMPARE(engine().calls().contains(QStringLiteral("DownloadStop")), leaves);
    QCOMPARE(m_windows->calls(QStringLiteral("DownloadModeLeft")).size(), leaves ? 1 : 0);
}

void DownloadSessionTest::commandLineModeDownloadsWithoutVerifying()
{
    m_commandLine.emplace(CommandLineModeSlot(), true);
    m_role.emplace(g_nUserRole, 4);
    writeConfig();
    pressStart(kEveryOption);
    // Command-line mode never verifies: commands are disabled and given back at once.
    QCOMPARE(m_windows->journal, (QStringList{"SetCommandsEnabled(0)", "SetCommandsEnabled(1)"}));
    waitInDownloadMode();
    QCOMPARE(engine().calls(), QStringList{"DownloadCommandline"});
    const QList<TestEngineParamsSeen> seen = engine().paramsSeen();
    // The parameters carry the configured package and role 4, and CKeMMC stays 0 although every
    // option was set.
    QCOMPARE(QString::fromUtf16(seen.value(0).packagePath), m_package);
    QCOMPARE(seen.value(0).block.role, 4);
    QCOMPARE(seen.value(0).block.CKeMMC, 0);

    // A passed verification report neither verifies nor starts a second worker.
    engine().fireVerify(0, 2, kVerified);
    QCoreApplication::sendPostedEvents();
    QVERIFY(!controller().isVerified());
    // The short wait gives a wrongly started worker time to enter the engine before the count is
    // checked.
    QTest::qWait(50);
    QCOMPARE(engine().threadsInside(), 1);
}

void DownloadSessionTest::sessionStartNeedsAReadablePackage_data()
{
    QTest::addColumn<QString>("setup");
    // What the configuration dialog's log is told.
    QTest::addColumn<QString>("refusal");
    QTest::newRow("no configuration file") << "no file" << "No VKB file has been chosen.";
    QTest::newRow("empty VKB_PATH") << "empty" << "No VKB file has been chosen.";
    QTest::newRow("package missing") << "missing" << "The VKB file does not exist: %1gone.vkb";
    QTest::newRow("header not recognised") << "unrecognised"
                                           << "The file is not a VKB package (its header names no phone model): %1libMarlow.so";
}

void DownloadSessionTest::sessionStartNeedsAReadablePackage()
{
    QFETCH(QString, setup);
    QFETCH(QString, refusal);
    // %1 becomes the session folder's path, to which each file name is appended directly.
    refusal.replace(QStringLiteral("%1"), m_folder->path());
    if (setup == QLatin1String("empty"))
        m_folder->writeUserConfig(QString(), QString());
    else if (setup == QLatin1String("missing"))
        m_folder->writeUserConfig(m_folder->path() + QStringLiteral("gone.vkb"), QString());
    else if (setup == QLatin1String("unrecognised"))
        m_folder->writeUserConfig(m_folder->enginePath(), QString());

    // Every refusal logs the same general line plus the specific reason to the dialog, loads no
    // engine and opens no message box.
    QCOMPARE(controller().StartSession(0), 0);
    QCOMPARE(m_windows->journal, (QStringList{"AddMessage(Could not find the VKB file path in UserConfig.xml!, 2)",
                                              QStringLiteral("ConfigMessage(%1, 2)").arg(refusal)}));
    QVERIFY(!engine().isLoaded());
    QVERIFY(m_messageBoxes.texts().isEmpty());
}

void DownloadSessionTest::roleOutsideOneToFourStartsNothing_data()
{
    QTest::addColumn<int>("role");
    QTest::newRow("0") << 0;
    QTest::newRow("5") << 5;
    QTest::newRow("-1") << -1;
}

void DownloadSessionTest::roleOutsideOneToFourStartsNothing()
{
    QFETCH(int, role);
    m_role.emplace(g_nUserRole, role);
    writeConfig();
    // A role outside 1 to 4 gives 0 before any window call, leaves the role at SMT and reads no
    // package.
    QCOMPARE(controller().StartSession(1), 0);
    QCOMPARE(m_windows->journal, QStringList());
    QCOMPARE(controller().role(), Role::SMT);
    QCOMPARE(controller().packagePath(), QString());
    QVERIFY(!engine().isLoaded());
}

void DownloadSessionTest::missingEngineGivesTheCommandsBack()
{
    writeConfig();
    QVERIFY(QFile::remove(m_folder->enginePath()));
    // The load failure must also log this warning; ignoreMessage expects it and keeps it from
    // counting as unexpected output.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^The engine library could not be loaded")));
    QCOMPARE(controller().StartSession(0), 0);
    QCOMPARE(m_messageBoxes.texts(), QStringList{"Fatal error: load download library failed!"});
    QCOMPARE(m_windows->calls(QStringLiteral("SetCommandsEnabled")), (QStringList{"SetCommandsEnabled(0)", "SetCommandsEnabled(1)"}));
    // The reason sits in the two journal entries before the last one, with the general list first
    // and then the dialog.
    const QStringList reasons = m_windows->journal.mid(m_windows->journal.size() - 3, 2);
    for (const QString& relay : {QStringLiteral("AddMessage"), QStringLiteral("ConfigMessage")}) {
        const QString reason = reasons.value(relay == QLatin1String("AddMessage") ? 0 : 1);
        QVERIFY2(reason.startsWith(relay + QStringLiteral("(The engine library could not be loaded: ")) && reason.endsWith(QStringLiteral(", 2)")),
                 qPrintable(reason));
    }
}

void DownloadSessionTest::emptyImagePathKeepsThePreviousOne()
{
    const QString image = m_folder->path() + QStringLiteral("gps.img");
    writeConfig(image);
    QCOMPARE(controller().StartSession(0), 1);
    writeConfig(QString());
    QCOMPARE(controller().StartSession(0), 1);
    // An empty image path in the second configuration keeps the first one, and the engine's second
    // initialisation receives it.
    QCOMPARE(controller().imagePath(), image);
    QTRY_COMPARE(engine().paramsSeen().size(), 2);
    QCOMPARE(QString::fromUtf16(engine().paramsSeen()[1].imagePath), image);
}

void DownloadSessionTest::secondSessionStartReinitialisesWithoutReloading()
{
    startVerifiedSession();
    QCOMPARE(controller().StartSession(0), 1);
    QVERIFY(!controller().isVerified());
    // A second StartSession clears verification and initialises the same loaded engine again, with
    // no ReleaseDownloadObj in between.
    QTRY_COMPARE(engine().calls(), (QStringList{"InitDownloadObj", "VerifyDataofVKB", "InitDownloadObj", "VerifyDataofVKB"}));
}

void DownloadSessionTest::optionsReachTheEngineOnlyAtSessionStart_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QList<int>>("later");
    QTest::newRow("role 3") << 3 << QList<int>{1, 1, 1, 1, 1, 1, 1, 1, 1};
    QTest::newRow("role 4 never checks the eMMC") << 4 << QList<int>{1, 1, 1, 0, 1, 1, 1, 1, 1};
}

void DownloadSessionTest::optionsReachTheEngineOnlyAtSessionStart()
{
    QFETCH(int, role);
    QFETCH(QList<int>, later);
    m_role.emplace(g_nUserRole, role);
    startVerifiedSession();
    pressStart(kEveryOption);
    waitInDownloadMode();
    controller().OnStopPressed();
    QCOMPARE(controller().StartSession(0), 1);

    const QList<TestEngineParamsSeen> seen = engine().paramsSeen();
    // There are three parameter blocks: the first initialisation, the run and the second
    // initialisation. The options set before the run reach the engine only with the second
    // initialisation.
    QCOMPARE(seen.size(), 3);
    const QList<int> none(9, 0);
    QCOMPARE(QString::fromLatin1(seen[0].call), QStringLiteral("InitDownloadObj"));
    QCOMPARE(optionsOf(seen[0].block), none);
    QCOMPARE(QString::fromLatin1(seen[1].call), QStringLiteral("DownloadRun 0"));
    QCOMPARE(optionsOf(seen[1].block), none);
    QCOMPARE(QString::fromLatin1(seen[2].call), QStringLiteral("InitDownloadObj"));
    QCOMPARE(optionsOf(seen[2].block), later);
    QCOMPARE(seen[2].block.reserved, 0);
    QCOMPARE(seen[2].block.ready, 1);
}

// The worker hands its log line over and goes on into the engine, even while
// the user-interface thread holds "Mutex" and handles no events.
void DownloadSessionTest::workerEntersTheEngineWhileTheInterfaceHoldsMutex()
{
    startVerifiedSession();
    m_windows->journal.clear();
    // This thread holds the named lock and then sleeps instead of handling events, so nothing
    // posted can be delivered meanwhile.
    NamedLock mutex(QStringLiteral("Mutex"));
    mutex.lock();
    pressStart();
    QDeadlineTimer deadline(10000);
    while (engine().threadsInside() == 0 && !deadline.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The result is kept and the lock released before QVERIFY, which returns on failure and would
    // otherwise leave the lock held.
    const bool entered = engine().threadsInside() == 1;
    mutex.unlock();
    QVERIFY(entered);
    // Nothing has reached the window yet, because the worker's log line waits as a posted event.
    QCOMPARE(m_windows->journal, QStringList());

    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_windows->journal, (QStringList{"AddMessage(Entering download mode..., 0)", "SetFrameCommands(0)"}));
}

void DownloadSessionTest::closingReleasesTheEngineAfterTheWorkerLeaves()
{
    startVerifiedSession();
    pressStart();
    waitInDownloadMode();
    DownloadController::ReleaseEngine();
    // Releasing destroys the controller, leaves no worker inside the engine, and unloads the
    // library after ReleaseDownloadObj.
    QCOMPARE(DownloadController::Existing(), nullptr);
    QCOMPARE(engine().calls().last(), QStringLiteral("ReleaseDownloadObj"));
    QCOMPARE(engine().threadsInside(), 0);
    QVERIFY(!EngineBinding::instance().isLoaded());
}

void DownloadSessionTest::closingBeforeAnySessionTouchesNoEngine()
{
    // Creates the controller without starting a session, so the release finds no engine loaded.
    controller();
    DownloadController::ReleaseEngine();
    QCOMPARE(DownloadController::Existing(), nullptr);
    QVERIFY(!engine().isLoaded());
    QCOMPARE(m_windows->journal, QStringList());
}

// The worker is still in its second of waiting when the window closes: it must
// neither enter the released engine nor touch the destroyed controller.
void DownloadSessionTest::closingWhileTheWorkerWaitsKeepsItOutOfTheEngine()
{
    startVerifiedSession();
    // The clock is installed after verification, so only the download worker's wait is held.
    HandOverClock clock;
    pressStart();
    clock.waitForSleeper();
    const TestEngineProbe probe = engine();
    // The opener lets the worker's sleep end only once ReleaseDownloadObj has been called, so the
    // worker wakes into a released engine.
    std::thread opener([&clock, probe] {
        while (!probe.calls().contains(QStringLiteral("ReleaseDownloadObj")))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        clock.open();
    });
    {
        // The release may wait longer here, with the limit raised to 3000 while the worker still
        // sleeps; the override lifts as the block ends.
        ScopedOverride waitLonger(EngineBinding::releaseWaitLimit(), 3000);
        DownloadController::ReleaseEngine();
    }
    opener.join();
    QVERIFY(!EngineBinding::instance().isLoaded());
    QVERIFY(!engine().calls().contains(QStringLiteral("DownloadRun 0")));
    QCoreApplication::sendPostedEvents();
    // The worker neither ran the engine nor posted its entry message.
    QVERIFY(!m_windows->messages().contains(QStringLiteral("Entering download mode...")));
}

// A faulty engine leaves a thread behind that goes on calling back after its
// release: its code must still be mapped, its reports reach nobody, and the next
// session binds the same mapping again.
void DownloadSessionTest::engineThreadsOutlivingTheReleaseRunMappedCode()
{
    startVerifiedSession();
    // The engine keeps a thread firing reports after the release, and more than twenty firings
    // show that it ran on past it.
    engine().fireAfterRelease(true);
    DownloadController::ReleaseEngine();
    QTRY_VERIFY(engine().firedAfterRelease() > 20);
    // Posted events are processed before the check, so any report that did reach the window would
    // show.
    QCoreApplication::processEvents();
    QVERIFY(m_windows->calls(QStringLiteral("ShowCellProgress")).isEmpty());
    engine().stopFiring();

    QCOMPARE(controller().StartSession(0), 1);
    QTRY_COMPARE(engine().calls(), (QStringList{"InitDownloadObj", "VerifyDataofVKB", "ReleaseDownloadObj",
                                                "InitDownloadObj", "VerifyDataofVKB"}));
}

// Stop keeps its order and its second, but the event loop runs meanwhile; once
// a new download mode was entered, Stop leaves it again.
void DownloadSessionTest::stopWaitsItsSecondByATimer()
{
    startVerifiedSession();
    HandOverClock clock;
    // The clock is opened at once, so the worker's own wait passes straight through.
    clock.open();
    pressStart();
    waitInDownloadMode();
    m_windows->journal.clear();
    controller().OnStopPressed();
    QCOMPARE(m_windows->journal, (QStringList{"SetFrameCommands(1)", "AddMessage(Exit download mode..., 0)"}));
    // Stop logs and gives the frame commands back immediately, but asks for a 1000 ms timer
    // instead of sleeping.
    QCOMPARE(clock.timerDelays(), QList<int>{1000});

    engine().fireMessage(-1, 2, QStringLiteral("still writing"));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_windows->messages().last(), QStringLiteral("still writing"));
    QVERIFY(!engine().calls().contains(QStringLiteral("DownloadStop")));
    // While the timer is pending the engine's messages are still shown, DownloadStop has not been
    // called and the worker is still inside.
    QCOMPARE(engine().threadsInside(), 1);

    // Firing the timer is what calls DownloadStop and reports leaving download mode.
    clock.fireTimers();
    QCOMPARE(engine().calls().last(), QStringLiteral("DownloadStop"));
    QCOMPARE(m_windows->journal.last(), QStringLiteral("DownloadModeLeft()"));
    QTRY_COMPARE(engine().threadsInside(), 0);

    pressStart();
    QTRY_COMPARE(engine().threadsInside(), 1);
    controller().OnStopPressed();
    clock.fireTimers();
    QCOMPARE(m_windows->messages().count(QStringLiteral("Exit download mode...")), 2);
    QCOMPARE(engine().calls().count(QStringLiteral("DownloadStop")), 2);
    // Each Stop asks for its own timer with the same delay.
    QCOMPARE(clock.timerDelays(), (QList<int>{1000, 1000}));
}

void DownloadSessionTest::finishedCellsLeaveDownloadModeOnce_data()
{
    QTest::addColumn<bool>("commandLine");
    QTest::newRow("Customer role, eight phones") << false;
    QTest::newRow("command-line mode, eight phones") << true;
}

// Every finished cell presses Stop; the first leaves download mode, the others
// (while its second runs, or after it) add no wait and no second DownloadStop.
void DownloadSessionTest::finishedCellsLeaveDownloadModeOnce()
{
    QFETCH(bool, commandLine);
    m_role.emplace(g_nUserRole, 4);
    m_commandLine.emplace(CommandLineModeSlot(), commandLine);
    HandOverClock clock;
    clock.open();
    writeConfig();
    pressStart();
    if (!commandLine)
        verifyPassed();
    QTRY_COMPARE(engine().threadsInside(), 1);

    // Every cell reports state 1 and then state 2, all before any posted report is handled.
    for (int cell = 0; cell < kCellCount; ++cell)
        engine().fireState(cell, 3, 1);
    for (int cell = 0; cell < kCellCount; ++cell)
        engine().fireState(cell, 3, 2);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_windows->calls(QStringLiteral("PressStop")).size(), 8);
    QCOMPARE(m_windows->messages().count(QStringLiteral("Exit download mode...")), 1);
    // There are eight Stop presses, yet only the first logs leaving and asks for a timer, and
    // DownloadStop waits for that timer.
    QCOMPARE(clock.timerDelays(), QList<int>{1000});
    QVERIFY(!engine().calls().contains(QStringLiteral("DownloadStop")));

    clock.fireTimers();
    QCOMPARE(engine().calls().count(QStringLiteral("DownloadStop")), 1);
    QCOMPARE(m_windows->calls(QStringLiteral("DownloadModeLeft")).size(), 1);
    QTRY_COMPARE(engine().threadsInside(), 0);

    // After leaving, cell 5 goes through states 1 and 3; it presses Stop once more, which adds no
    // exit message, timer or DownloadStop.
    engine().fireState(5, 3, 1);
    engine().fireState(5, 3, 3);
    QCoreApplication::sendPostedEvents();
    clock.fireTimers();
    QCOMPARE(m_windows->calls(QStringLiteral("PressStop")).size(), 9);
    // Failing once Stop was asked for, the phone was cut off.
    QVERIFY(m_windows->calls(QStringLiteral("WriteRecords")).first().endsWith(QStringLiteral(", 1)")));
    QVERIFY(m_windows->calls(QStringLiteral("WriteRecords")).last().endsWith(QStringLiteral(", 2)")));
    QCOMPARE(m_windows->messages().count(QStringLiteral("Exit download mode...")), 1);
    QCOMPARE(clock.timerDelays(), QList<int>{1000});
    QCOMPARE(engine().calls().count(QStringLiteral("DownloadStop")), 1);
    QCOMPARE(m_windows->calls(QStringLiteral("DownloadModeLeft")).size(), 1);
}

// A command-line run ends once settled; its transcript must hold what the engine
// says on its way out of download mode after DownloadStop.
void DownloadSessionTest::settledOnlyOnceTheEngineHasSaidItsLast()
{
    m_role.emplace(g_nUserRole, 4);
    m_commandLine.emplace(CommandLineModeSlot(), true);
    HandOverClock clock;
    clock.open();
    writeConfig();
    // holdInRun keeps the engine inside DownloadRun after DownloadStop until letGo.
    engine().holdInRun(true);
    pressStart();
    QTRY_COMPARE(engine().threadsInside(), 1);
    engine().fireState(0, 3, 1);
    engine().fireState(0, 3, 2);
    QCoreApplication::sendPostedEvents();
    clock.fireTimers();
    QCOMPARE(engine().calls().last(), QStringLiteral("DownloadStop"));
    // DownloadStop alone does not settle the run while the engine is still inside it.
    QVERIFY(!controller().isSettled());

    engine().fireMessage(-1, 2, QStringLiteral("Download mode ended"));
    engine().letGo();
    // The engine's last message, sent before it returns, must be shown by the time the run counts
    // as settled.
    QTRY_VERIFY(controller().isSettled());
    QCOMPARE(m_windows->messages().last(), QStringLiteral("Download mode ended"));
}

// Start pressed while Stop waits its second comes after the engine was stopped,
// as it did when that second blocked the window.
void DownloadSessionTest::startDuringTheWaitEntersAfterTheEngineStopped()
{
    startVerifiedSession();
    HandOverClock clock;
    clock.open();
    pressStart();
    waitInDownloadMode();
    controller().OnStopPressed();
    pressStart();
    QTest::qWait(20);
    // sleepers never drops, so 1 counts only the first worker's sleep: the second Start's worker
    // has not even begun its wait while Stop's timer is pending.
    QCOMPARE(clock.sleepers(), 1);

    clock.fireTimers();
    // Only firing the timer lets DownloadStop run and then the second worker enter.
    QTRY_COMPARE(engine().calls(), (QStringList{"InitDownloadObj", "VerifyDataofVKB", "DownloadRun 0", "DownloadStop", "DownloadRun 0"}));
    QTRY_COMPARE(engine().threadsInside(), 1);
}

void DownloadSessionTest::closingDuringTheWaitStopsTheEngineFirst()
{
    startVerifiedSession();
    HandOverClock clock;
    clock.open();
    pressStart();
    waitInDownloadMode();
    controller().OnStopPressed();
    // The release happens while Stop's timer is pending, and it calls DownloadStop itself before
    // ReleaseDownloadObj.
    DownloadController::ReleaseEngine();
    clock.fireTimers();
    // The exact call list shows that firing the pending timer after the release adds no second
    // DownloadStop.
    QCOMPARE(engine().calls(), (QStringList{"InitDownloadObj", "VerifyDataofVKB", "DownloadRun 0", "DownloadStop", "ReleaseDownloadObj"}));
    QCOMPARE(engine().threadsInside(), 0);
}

void DownloadSessionTest::stopAtEveryPointOfTheHandOver_data()
{
    QTest::addColumn<QString>("point");
    QTest::addColumn<bool>("secondEndsFirst");
    QTest::addColumn<bool>("entered");
    // start means Stop comes before the worker reaches its sleep. wait means Stop comes while the
    // worker sleeps, with Stop's timer fired before or after the sleep is released. end means Stop
    // comes while the worker is held as its wait ends. inside means Stop comes after the worker
    // has entered.
    QTest::newRow("as the worker starts") << "start" << false << false;
    QTest::newRow("during the wait, its second ends after it") << "wait" << false << false;
    QTest::newRow("during the wait, its second ends first") << "wait" << true << false;
    QTest::newRow("as the wait ends") << "end" << false << false;
    QTest::newRow("inside the engine") << "inside" << false << true;
}

// A Stop before the worker enters the engine keeps it out, and the frame is left
// as after any Stop; a Stop after entry stops the engine. Either way the next
// Start enters download mode again.
void DownloadSessionTest::stopAtEveryPointOfTheHandOver()
{
    QFETCH(QString, point);
    QFETCH(bool, secondEndsFirst);
    QFETCH(bool, entered);
    startVerifiedSession();
    HandOverClock clock;
    pressStart();
    // At start and wait the clock is not opened before Stop, so the worker stays short of the
    // engine.
    if (point == QLatin1String("wait")) {
        clock.waitForSleeper();
    } else if (point == QLatin1String("end")) {
        // The hold is set first and the clock opened second, so the worker is caught between the
        // end of its wait and the engine.
        clock.holdAsTheWaitEnds(true);
        clock.open();
        clock.waitUntilTheWaitEnds();
    } else if (point == QLatin1String("inside")) {
        clock.open();
        waitInDownloadMode();
    }
    controller().OnStopPressed();
    if (secondEndsFirst)
        clock.fireTimers();
    // Every point is then released: the hold is lifted, the sleep opened and any timer still
    // pending fired.
    clock.holdAsTheWaitEnds(false);
    clock.open();
    clock.fireTimers();

    const QStringList expected = entered ? QStringList{"InitDownloadObj", "VerifyDataofVKB", "DownloadRun 0", "DownloadStop"}
                                         : QStringList{"InitDownloadObj", "VerifyDataofVKB", "DownloadStop"};
    QTRY_COMPARE(engine().calls(), expected);
    QTRY_COMPARE(engine().threadsInside(), 0);
    // A short wait and a second comparison show that no kept-out worker enters late.
    QTest::qWait(20);
    QCOMPARE(engine().calls(), expected);
    QCOMPARE(m_windows->messages().contains(QStringLiteral("Entering download mode...")), entered);
    QCOMPARE(m_windows->calls(QStringLiteral("SetFrameCommands")).last(), QStringLiteral("SetFrameCommands(1)"));

    // A worker kept out is no longer the download worker: the next Start enters.
    pressStart();
    QTRY_COMPARE(engine().threadsInside(), 1);
    QCOMPARE(engine().calls().count(QStringLiteral("DownloadRun 0")), entered ? 2 : 1);
}

// A faulty engine reports "verification passed" two hundred times, and Start is
// pressed in download mode: one download worker enters the engine, once.
void DownloadSessionTest::repeatedPassedVerificationsStartOneDownloadWorker()
{
    startVerifiedSession();
    engine().verifyPasses(200);
    // Two hundred further passes follow the first one; StartSession(1) goes on into download mode,
    // as the one worker inside shows.
    QCOMPARE(controller().StartSession(1), 1);
    // 201 is the pass from startVerifiedSession plus the two hundred repeated ones.
    QTRY_COMPARE(m_windows->messages().count(QStringLiteral("Verify data file Ok!")), 201);
    QTRY_COMPARE(engine().threadsInside(), 1);
    pressStart();
    // Start pressed in download mode, given time to start a second worker, must add no worker and
    // no DownloadRun.
    QTest::qWait(50);
    QCOMPARE(engine().threadsInside(), 1);
    QCOMPARE(engine().calls().count(QStringLiteral("DownloadRun 0")), 1);
    QCOMPARE(m_windows->messages().count(QStringLiteral("Entering download mode...")), 1);
}

// The engine ignores DownloadStop: the next Start's worker waits until the one
// inside has left; never two inside.
void DownloadSessionTest::startAfterAnIgnoredStopWaitsForTheWorkerInside()
{
    startVerifiedSession();
    pressStart();
    waitInDownloadMode();
    // holdInRun makes the engine ignore DownloadStop, so the first worker stays inside.
    engine().holdInRun(true);
    controller().OnStopPressed();
    QTRY_VERIFY(engine().calls().contains(QStringLiteral("DownloadStop")));
    pressStart();
    QTest::qWait(50);
    // The new worker waits outside, so there is still one thread inside and one DownloadRun.
    QCOMPARE(engine().threadsInside(), 1);
    QCOMPARE(engine().calls().count(QStringLiteral("DownloadRun 0")), 1);

    engine().letGo();
    // Once the first worker leaves, the second enters, and again exactly one is inside.
    QTRY_COMPARE(engine().calls().count(QStringLiteral("DownloadRun 0")), 2);
    QTRY_COMPARE(engine().threadsInside(), 1);
}

// The window handles nothing while a faulty engine floods it: a cell's queued
// progress takes the latest value instead of queueing more, yet every message
// arrives, in order, with the cell's bar as it stood when the message was sent;
// and progress sent after a cell failed is shown after the failure.
void DownloadSessionTest::aFloodWhileTheWindowIsBusyKeepsEveryOtherReportInOrder()
{
    constexpr int reports = 100000;
    startVerifiedSession();
    m_windows->journal.clear();
    // The flood sends 100000 reports; then cell 2 fails and reports 70 % after the failure.
    engine().flood(reports);
    engine().fireState(2, 0, 3);
    engine().fireProgress(2, 100, 70);
    // The window takes the queued reports a batch per turn of its loop; the last
    // one sent, after the failure, is handled last (the flood showed 70 % too).
    const auto handledToTheEnd = [this] {
        return m_windows->journal.contains(QStringLiteral("ShowCellState(2, 3)"))
            && m_windows->journal.last() == QStringLiteral("ShowCellProgress(2, 70, 1, 0)");
    };
    // Handling 100000 reports can take long, hence the 60-second limit.
    QTRY_VERIFY_WITH_TIMEOUT(handledToTheEnd(), 60000);

    std::array<int, kCellCount> shown;
    shown.fill(-1);
    // The percentage of the cell's last shown progress report before report index.
    const auto latestShownBefore = [](int index) {
        // Reports go round the eight cells, so a cell's earlier reports sit 8 indexes apart.
        // Message indexes and progress over 98 % are skipped. The percent is index * 100 / 100000,
        // so index 50000 gives 50, and -1 means no progress has been shown yet.
        for (int i = index - 8; i >= 0; i -= 8)
            if (i % kFloodMessageEvery != 0 && qint64(i) * 100 / reports <= 98)
                return int(qint64(i) * 100 / reports);
        return -1;
    };
    int nextLine = 0;
    int progressShown = 0;
    const QRegularExpression progressCall(QStringLiteral("^ShowCellProgress\\((\\d), (\\d+), 1, 0\\)$"));
    const QRegularExpression lineCall(QStringLiteral("^AppendCellMessage\\((\\d), line (\\d+), 0\\)$"));
    for (const QString& call : std::as_const(m_windows->journal)) {
        if (const QRegularExpressionMatch progress = progressCall.match(call); progress.hasMatch()) {
            shown[progress.captured(1).toInt()] = progress.captured(2).toInt();
            ++progressShown;
        } else if (const QRegularExpressionMatch line = lineCall.match(call); line.hasMatch()) {
            const int index = line.captured(2).toInt();
            // Messages must arrive one after another with no gap, each with the cell's bar at the
            // latest progress sent before it and never at a later value.
            QCOMPARE(index, nextLine);
            const int cell = index % 8;
            QCOMPARE(shown[cell], latestShownBefore(index));
            nextLine += kFloodMessageEvery;
        }
    }
    // Every message arrived, since the expected index ran all the way up to the report count.
    QCOMPARE(nextLine, reports);
    // Merged progress allows at most one shown progress per gap between messages, plus one per
    // cell.
    QVERIFY2(progressShown <= reports / kFloodMessageEvery + kCellCount, qPrintable(QString::number(progressShown)));

    const QStringList cell2 = m_windows->journal.filter(QRegularExpression(QStringLiteral("^Show.*\\(2, ")));
    // Cell 2 ends with its failure status and state, then the flood's last value of 98, and after
    // that the 70 sent after the failure.
    QCOMPARE(cell2.mid(cell2.size() - 4), (QStringList{"ShowCellStatus(2, 3)", "ShowCellState(2, 3)",
                                                        "ShowCellProgress(2, 98, 3, 1)", "ShowCellProgress(2, 70, 1, 0)"}));
}

void DownloadSessionTest::aWorkerThatCannotStartIsReported_data()
{
    QTest::addColumn<bool>("verified");
    QTest::addColumn<QString>("worker");
    QTest::newRow("verification worker") << false << "verification";
    QTest::newRow("download worker") << true << "download";
}

// Out of threads: the start is reported in the general list and the commands are
// usable; once threads can start again, Start works.
void DownloadSessionTest::aWorkerThatCannotStartIsReported()
{
    QFETCH(bool, verified);
    QFETCH(QString, worker);
    writeConfig();
    if (verified)
        startVerifiedSession();
    m_windows->journal.clear();
    {
        // Threads cannot start only within this block, so the next Start runs normally.
        ThreadsCannotStart noThreads;
        pressStart();
    }
    // Exactly one level-2 message in the general list names the worker that failed to start.
    const QStringList errors = m_windows->calls(QStringLiteral("AddMessage")).filter(QStringLiteral(", 2)"));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].startsWith("AddMessage(The " + worker + " worker could not be started: "), qPrintable(errors[0]));
    // The commands are given back, so the user can press Start again.
    QCOMPARE(m_windows->calls(QStringLiteral("SetCommandsEnabled")).last(), QStringLiteral("SetCommandsEnabled(1)"));

    pressStart();
    // An unverified package needs its pass before the download worker starts.
    if (!verified)
        verifyPassed();
    QTRY_COMPARE(engine().threadsInside(), 1);
}

QTEST_GUILESS_MAIN(DownloadSessionTest)
#include "DownloadSessionTest.moc"
