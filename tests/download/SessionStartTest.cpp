/*
 * Drives the download controller from session start into download mode against the recording
 * engine, and checks what it tells the windows, what the engine is called with, and when it
 * refuses to start. Tests write a configuration, press Start or call StartSession, then fire
 * engine reports by hand and deliver posted events so the controller handles them on the test
 * thread. Data-driven tests cover roles, command-line mode, unusable packages and workers that
 * cannot start.
 */
#include "common/ProcessGlobals.h"
#include "download/EngineBinding.h"
#include "common/RoleTable.h"
#include "tests/download/EveryOption.h"
#include "tests/download/SessionFixture.h"
#include "tests/support/ThreadsCannotStart.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

Q_DECLARE_METATYPE(DownloadOptions)
Q_DECLARE_METATYPE(Role)

namespace {

// The nine options in their order, from the engine's block or from a profile.
template <typename Options>
QList<int> optionsOf(const Options& o)
{
    // A fixed order lets an engine block and a profile be compared as plain lists; both types must
    // have all nine fields under these names.
    return {o.DownLoadVKB, o.DownloadRES, o.CKPhoneName, o.CKeMMC, o.CKFuse, o.CKInstrument, o.DownLK, o.DownSystem,
            o.DownUserdata};
}

} // namespace

// The start of a session: its verification, the refusals that start nothing,
// what the engine is given, and a worker that cannot start.
class SessionStartTest : public SessionFixture {
    Q_OBJECT

private slots:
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
    void repeatedPassedVerificationsStartOneDownloadWorker();
    void aWorkerThatCannotStartIsReported_data();
    void aWorkerThatCannotStartIsReported();
};

void SessionStartTest::verifiedPackageThenStartEntersDownloadMode()
{
    writeConfig();
    QCOMPARE(controller().StartSession(0), 1);
    // StartSession disables the commands before anything else reaches the windows, before any
    // verification report.
    QCOMPARE(m_windows->journal.value(0), QStringLiteral("SetCommandsEnabled(0)"));
    QCOMPARE(controller().modelName(), QStringLiteral("M18"));
    QCOMPARE(controller().packagePath(), m_package);
    verifyPassed();
    QCOMPARE(m_windows->journal.mid(1), (QStringList{
        "AddMessage(Verify data file Ok!, 1)", "ConfigMessage(Verify data file Ok!, 1)", "SetRowValue(1, " + kVerified + ")",
        "SetConfigEnabled(1)", "SetCommandsEnabled(1)", "CloseConfig()"}));
    QCOMPARE(engine().calls(), (QStringList{"InitDownloadObj", "VerifyDataofVKB"}));

    m_windows->journal.clear();
    pressStart();
    waitInDownloadMode();
    QCOMPARE(m_windows->journal, (QStringList{"AddMessage(Entering download mode..., 0)", "SetFrameCommands(0)"}));
    QCOMPARE(engine().calls(), (QStringList{"InitDownloadObj", "VerifyDataofVKB", "DownloadRun 0"}));
    // Entering download mode sleeps the manual clock one second; with the Stop in the next test
    // the total becomes 2000.
    QCOMPARE(m_clock->sleptMilliseconds(), 1000);
}

void SessionStartTest::startWithoutAVerifiedPackageVerifiesThenDownloads()
{
    writeConfig();
    pressStart();
    // Start without a verified package leaves the controller in Mode 1 and launches verification;
    // the download follows the passed report with no second press.
    QCOMPARE(controller().Mode(), 1);
    verifyPassed();
    QVERIFY(m_windows->journal.contains(QStringLiteral("SetStopEnabled(1)")));
    waitInDownloadMode();
    QCOMPARE(engine().calls(), (QStringList{"InitDownloadObj", "VerifyDataofVKB", "DownloadRun 0"}));
}

void SessionStartTest::stopThenStartDoesNotVerifyAgain()
{
    startVerifiedSession();
    pressStart();
    waitInDownloadMode();
    // A state report is delivered while the engine runs, so the restart below has a cell run state
    // to clear.
    engine().fireState(3, 0, 1);
    QCoreApplication::sendPostedEvents();

    m_windows->journal.clear();
    controller().OnStopPressed();
    // Stop restores the frame commands before announcing the exit; the engine thread leaves
    // afterwards, so the test waits for it.
    QCOMPARE(m_windows->journal, (QStringList{"SetFrameCommands(1)", "AddMessage(Exit download mode..., 0)"}));
    QTRY_COMPARE(engine().threadsInside(), 0);
    QCOMPARE(m_clock->sleptMilliseconds(), 2000);

    m_windows->journal.clear();
    pressStart();
    QCOMPARE(controller().cellRunState(3), CellIdle);
    waitInDownloadMode(1);
    // One VerifyDataofVKB for both runs: the session stays verified across Stop.
    QCOMPARE(engine().calls(), (QStringList{"InitDownloadObj", "VerifyDataofVKB", "DownloadRun 0", "DownloadStop", "DownloadRun 0"}));
    QVERIFY(m_windows->calls(QStringLiteral("ShowCellStatus")).isEmpty());
}

void SessionStartTest::failedVerificationLeavesDownloadMode()
{
    writeConfig();
    QCOMPARE(controller().StartSession(0), 1);
    QTRY_VERIFY(engine().calls().contains(QStringLiteral("VerifyDataofVKB")));
    m_windows->journal.clear();
    engine().fireVerify(0, 3, QStringLiteral("VKB checksum wrong"));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_windows->journal, (QStringList{
        "SetCommandsEnabled(1)", "SetFrameCommands(0)", "SetConfigEnabled(1)", "PressStop()", "SetFrameCommands(1)",
        "AddMessage(Exit download mode..., 0)", "AddMessage(VKB checksum wrong, 2)", "ConfigMessage(VKB checksum wrong, 2)"}));
    // The failure stops the engine without blocking the report's handling, so the test waits for
    // DownloadStop to become the last call.
    QTRY_COMPARE(engine().calls().last(), QStringLiteral("DownloadStop"));
    QVERIFY(!controller().isVerified());

    pressStart();
    // The failed session is not verified, so Start verifies again.
    QTRY_COMPARE(engine().calls().count(QStringLiteral("VerifyDataofVKB")), 2);
}

void SessionStartTest::passedWithNonzeroStatusIsNotVerified()
{
    writeConfig();
    QCOMPARE(controller().StartSession(0), 1);
    // Status 1 with the passed text gives the pass's messages, yet the dialog stays open and the
    // session stays unverified, so Start repeats initialisation and verification.
    verifyPassed(1);
    QVERIFY(!controller().isVerified());
    QVERIFY(m_windows->messages().contains(QStringLiteral("Verify data file Ok!")));
    QVERIFY(m_windows->calls(QStringLiteral("CloseConfig")).isEmpty());

    pressStart();
    QTRY_COMPARE(engine().calls(), (QStringList{"InitDownloadObj", "VerifyDataofVKB", "InitDownloadObj", "VerifyDataofVKB"}));
}

void SessionStartTest::oneShotLeavesDownloadModeAfterAFinishedCell_data()
{
    QTest::addColumn<Role>("role");
    QTest::addColumn<bool>("commandLine");
    QTest::addColumn<bool>("leaves");
    QTest::newRow("SMT stays") << Role::SMT << false << false;
    QTest::newRow("assembly stays") << Role::Assembly << false << false;
    QTest::newRow("developer leaves") << Role::Developer << false << true;
    QTest::newRow("customer leaves") << Role::Customer << false << true;
    QTest::newRow("command-line mode leaves, even for SMT") << Role::SMT << true << true;
}

void SessionStartTest::oneShotLeavesDownloadModeAfterAFinishedCell()
{
    QFETCH(Role, role);
    QFETCH(bool, commandLine);
    QFETCH(bool, leaves);
    // emplace ends the fixture's override before setting this row's role and command-line mode.
    m_role.emplace(g_nUserRole, int32_t(role));
    m_commandLine.emplace(CommandLineModeSlot(), commandLine);
    writeConfig();
    pressStart();
    // In command-line mode nothing is verified, so no report is awaited.
    if (!commandLine)
        verifyPassed();
    QTRY_COMPARE(engine().threadsInside(), 1);

    // Two state reports make the finished cell of the test's name; posted events then let the
    // controller act on them.
    engine().fireState(2, 0, 1);
    engine().fireState(2, 0, 2);
    QCoreApplication::sendPostedEvents();
    // isOneShot is checked against the negated endsOneShot flag of the role's table entry,
    // whatever the command-line setting.
    QCOMPARE(controller().isOneShot(), !RoleEntryFor(role).endsOneShot);
    // A leaving row needs exactly one Stop press, no thread in the engine, a DownloadStop call and
    // one DownloadModeLeft; a staying row none of them.
    QCOMPARE(m_windows->calls(QStringLiteral("PressStop")).size(), leaves ? 1 : 0);
    QTRY_COMPARE(engine().threadsInside(), leaves ? 0 : 1);
    QCOMPARE(engine().calls().contains(QStringLiteral("DownloadStop")), leaves);
    QCOMPARE(m_windows->calls(QStringLiteral("DownloadModeLeft")).size(), leaves ? 1 : 0);
}

void SessionStartTest::commandLineModeDownloadsWithoutVerifying()
{
    m_commandLine.emplace(CommandLineModeSlot(), true);
    m_role.emplace(g_nUserRole, 4);
    writeConfig();
    pressStart(kEveryOption);
    // Commands are disabled and re-enabled with nothing between them: no verification messages are
    // shown.
    QCOMPARE(m_windows->journal, (QStringList{"SetCommandsEnabled(0)", "SetCommandsEnabled(1)"}));
    waitInDownloadMode();
    // Only DownloadCommandline reaches the engine; its block carries the package path and role 4,
    // and eMMC checking is 0 even though Start was pressed with kEveryOption.
    QCOMPARE(engine().calls(), QStringList{"DownloadCommandline"});
    const QList<TestEngineParamsSeen> seen = engine().paramsSeen();
    QCOMPARE(QString::fromUtf16(seen.value(0).packagePath), m_package);
    QCOMPARE(seen.value(0).block.role, 4);
    QCOMPARE(seen.value(0).block.CKeMMC, 0);

    // A passed verification report neither verifies nor starts a second worker.
    engine().fireVerify(0, 2, kVerified);
    QCoreApplication::sendPostedEvents();
    QVERIFY(!controller().isVerified());
    QCOMPARE(binding().workersRunning(), 1);
}

void SessionStartTest::sessionStartNeedsAReadablePackage_data()
{
    QTest::addColumn<QString>("setup");
    // What the configuration dialog's log is told.
    QTest::addColumn<QString>("refusal");
    // The test replaces %1 with the folder path; the unrecognised row points VKB_PATH at the
    // engine library, a file that exists but whose header names no model.
    QTest::newRow("no configuration file") << "no file" << "No VKB file has been chosen.";
    QTest::newRow("empty VKB_PATH") << "empty" << "No VKB file has been chosen.";
    QTest::newRow("package missing") << "missing" << "The VKB file does not exist: %1gone.vkb";
    QTest::newRow("header not recognised") << "unrecognised"
                                           << "The file is not a VKB package (its header names no phone model): %1libMarlow.so";
}

void SessionStartTest::sessionStartNeedsAReadablePackage()
{
    QFETCH(QString, setup);
    QFETCH(QString, refusal);
    refusal.replace(QStringLiteral("%1"), m_folder->path());
    if (setup == QLatin1String("empty"))
        m_folder->writeUserConfig(QString(), QString());
    else if (setup == QLatin1String("missing"))
        m_folder->writeUserConfig(m_folder->path() + QStringLiteral("gone.vkb"), QString());
    else if (setup == QLatin1String("unrecognised"))
        m_folder->writeUserConfig(m_folder->enginePath(), QString());

    // Each refusal returns 0, gives the main list one fixed line and the dialog's log the specific
    // reason; the engine is never loaded and no message box appears.
    QCOMPARE(controller().StartSession(0), 0);
    QCOMPARE(m_windows->journal, (QStringList{"AddMessage(Could not find the VKB file path in UserConfig.xml!, 2)",
                                              QStringLiteral("ConfigMessage(%1, 2)").arg(refusal)}));
    QVERIFY(!engine().isLoaded());
    QVERIFY(m_messageBoxes.texts().isEmpty());
}

void SessionStartTest::roleOutsideOneToFourStartsNothing_data()
{
    QTest::addColumn<int32_t>("role");
    QTest::newRow("no role") << 0;
    QTest::newRow("administrator") << int32_t(Role::Administrator);
    QTest::newRow("a negative number") << -1;
}

void SessionStartTest::roleOutsideOneToFourStartsNothing()
{
    QFETCH(int32_t, role);
    m_role.emplace(g_nUserRole, role);
    writeConfig();
    QCOMPARE(controller().StartSession(1), 0);
    // The refusal comes before anything is journalled: the role read back stays SMT and no package
    // path is taken.
    QCOMPARE(m_windows->journal, QStringList());
    QCOMPARE(controller().role(), Role::SMT);
    QCOMPARE(controller().packagePath(), QString());
    QVERIFY(!engine().isLoaded());
}

void SessionStartTest::missingEngineGivesTheCommandsBack()
{
    writeConfig();
    QVERIFY(QFile::remove(m_folder->enginePath()));
    // ignoreMessage silences the loader's warning and also fails the test if the warning never
    // comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^The engine library could not be loaded")));
    QCOMPARE(controller().StartSession(0), 0);
    QCOMPARE(m_messageBoxes.texts(), QStringList{"Fatal error: load download library failed!"});
    QCOMPARE(m_windows->calls(QStringLiteral("SetCommandsEnabled")), (QStringList{"SetCommandsEnabled(0)", "SetCommandsEnabled(1)"}));
    // With n journal entries, mid(n - 3, 2) takes entries n - 3 and n - 2: the reason's two
    // relays, main list first.
    const QStringList reasons = m_windows->journal.mid(m_windows->journal.size() - 3, 2);
    for (const QString& relay : {QStringLiteral("AddMessage"), QStringLiteral("ConfigMessage")}) {
        const QString reason = reasons.value(relay == QLatin1String("AddMessage") ? 0 : 1);
        QVERIFY2(reason.startsWith(relay + QStringLiteral("(The engine library could not be loaded: ")) && reason.endsWith(QStringLiteral(", 2)")),
                 qPrintable(reason));
    }
}

void SessionStartTest::emptyImagePathKeepsThePreviousOne()
{
    const QString image = m_folder->path() + QStringLiteral("gps.img");
    writeConfig(image);
    QCOMPARE(controller().StartSession(0), 1);
    // The second configuration has an empty image path; the controller keeps the first one and
    // passes it to the engine's second initialisation too.
    writeConfig(QString());
    QCOMPARE(controller().StartSession(0), 1);
    QCOMPARE(controller().imagePath(), image);
    QTRY_COMPARE(engine().paramsSeen().size(), 2);
    QCOMPARE(QString::fromUtf16(engine().paramsSeen()[1].imagePath), image);
}

void SessionStartTest::secondSessionStartReinitialisesWithoutReloading()
{
    startVerifiedSession();
    QCOMPARE(controller().StartSession(0), 1);
    // A second StartSession drops the verified state, and the engine is initialised and verified
    // again.
    QVERIFY(!controller().isVerified());
    QTRY_COMPARE(engine().calls(), (QStringList{"InitDownloadObj", "VerifyDataofVKB", "InitDownloadObj", "VerifyDataofVKB"}));
}

void SessionStartTest::optionsReachTheEngineOnlyAtSessionStart_data()
{
    QTest::addColumn<Role>("role");
    QTest::addColumn<DownloadOptions>("later");
    // A customer never gets eMMC checking, so the expected block for that row has it cleared.
    DownloadOptions withoutEmmc = kEveryOption;
    withoutEmmc.CKeMMC = 0;
    QTest::newRow("developer") << Role::Developer << kEveryOption;
    QTest::newRow("customer never checks the eMMC") << Role::Customer << withoutEmmc;
}

void SessionStartTest::optionsReachTheEngineOnlyAtSessionStart()
{
    QFETCH(Role, role);
    QFETCH(DownloadOptions, later);
    m_role.emplace(g_nUserRole, int32_t(role));
    startVerifiedSession();
    pressStart(kEveryOption);
    waitInDownloadMode();
    controller().OnStopPressed();
    QCOMPARE(controller().StartSession(0), 1);

    const QList<TestEngineParamsSeen> seen = engine().paramsSeen();
    // The first initialisation and DownloadRun carry default options although Start was pressed
    // with every option; only the next session start's InitDownloadObj carries them.
    QCOMPARE(seen.size(), 3);
    const QList<int> none = optionsOf(DownloadOptions());
    QCOMPARE(QString::fromLatin1(seen[0].call), QStringLiteral("InitDownloadObj"));
    QCOMPARE(optionsOf(seen[0].block), none);
    QCOMPARE(QString::fromLatin1(seen[1].call), QStringLiteral("DownloadRun 0"));
    QCOMPARE(optionsOf(seen[1].block), none);
    QCOMPARE(QString::fromLatin1(seen[2].call), QStringLiteral("InitDownloadObj"));
    QCOMPARE(optionsOf(seen[2].block), optionsOf(later));
    QCOMPARE(seen[2].block.reserved, 0);
    QCOMPARE(seen[2].block.ready, 1);
}

// A faulty engine reports "verification passed" two hundred times, and Start is
// pressed in download mode: one download worker enters the engine, once.
void SessionStartTest::repeatedPassedVerificationsStartOneDownloadWorker()
{
    startVerifiedSession();
    // The engine sends 200 passed reports in one verification; with the first session's report the
    // list shows 201.
    engine().verifyPasses(200);
    QCOMPARE(controller().StartSession(1), 1);
    QTRY_COMPARE(m_windows->messages().count(QStringLiteral("Verify data file Ok!")), 201);
    QTRY_COMPARE(engine().threadsInside(), 1);
    pressStart();
    // However many passes arrived, one download worker runs and DownloadRun 0 is called once.
    QTRY_COMPARE(binding().workersRunning(), 1);
    QCOMPARE(engine().calls().count(QStringLiteral("DownloadRun 0")), 1);
    QCOMPARE(m_windows->messages().count(QStringLiteral("Entering download mode...")), 1);
}

void SessionStartTest::aWorkerThatCannotStartIsReported_data()
{
    QTest::addColumn<bool>("verified");
    QTest::addColumn<QString>("worker");
    QTest::newRow("verification worker") << false << "verification";
    QTest::newRow("download worker") << true << "download";
}

// Out of threads: the start is reported in the general list and the commands are
// usable; once threads can start again, Start works.
void SessionStartTest::aWorkerThatCannotStartIsReported()
{
    QFETCH(bool, verified);
    QFETCH(QString, worker);
    writeConfig();
    // The verified row makes the download worker fail; the unverified row makes verification, the
    // first worker Start needs, fail.
    if (verified)
        startVerifiedSession();
    m_windows->journal.clear();
    {
        // The scope covers only this press, so threads can start again for the retry.
        ThreadsCannotStart noThreads;
        pressStart();
    }
    // Errors are the main-list messages at level 2; exactly one must appear, naming the row's
    // worker.
    const QStringList errors = m_windows->calls(QStringLiteral("AddMessage")).filter(QStringLiteral(", 2)"));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].startsWith("AddMessage(The " + worker + " worker could not be started: "), qPrintable(errors[0]));
    QCOMPARE(m_windows->calls(QStringLiteral("SetCommandsEnabled")).last(), QStringLiteral("SetCommandsEnabled(1)"));

    pressStart();
    // Unverified, the retry begins with verification again, so its report is fired before the
    // engine is entered.
    if (!verified)
        verifyPassed();
    QTRY_COMPARE(engine().threadsInside(), 1);
}

QTEST_GUILESS_MAIN(SessionStartTest)
#include "SessionStartTest.moc"
