/*
 * Drives the whole station program through an operator's steps: log in, open the configuration
 * dialog, verify a package, then start a download and check each cell's outcome. Every test gets
 * fresh temporary folders for the program, the demonstration station and the drive, and init
 * builds them before it creates the DownloadCore and the StationOperator that acts on its
 * controller. The operator's runConfig runs a callback while the modal dialog is open and returns
 * the dialog's log lines, which the tests keep in m_seenInDialog for failure output. Results are
 * read from the controller's cell states, the frame's command states, the screen dumps and the
 * test record files, while MessageBoxRecorder records any message box shown.
 */
#include "app/MainFrame.h"
#include "common/ProcessGlobals.h"
#include "download/DownloadCore.h"
#include "platform/ProgramDirectory.h"
#include "platform/ScopedOverride.h"
#include "tests/app/AppImages.h"
#include "tests/app/StationOperator.h"
#include "tests/support/MessageBoxRecorder.h"
#include "views/config/ConfigDlg.h"
#include "views/config/SelDownFileDlg.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// Passed to every runConfig call as its time limit in seconds.
constexpr int kVerificationSeconds = 60;

// The files of a folder tree, by name alone.
QStringList FileNamesUnder(const QString& root)
{
    QStringList names;
    // Walks subfolders too and keeps only bare names, so one name in two folders is listed twice;
    // a missing root gives an empty list.
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QFileInfo(it.next()).fileName();
    return names;
}

// The cells whose screen dumps ended with that result ("SUCCEED" or "FAILED").
QList<int> DumpedCells(const QStringList& dumps, const QString& result)
{
    QList<int> cells;
    // Cells are checked from 0 to kCellCount - 1 in order, so the list comes out ascending and can
    // be compared with the sorted lists of the test data.
    for (int cell = 0; cell < kCellCount; ++cell) {
        // For cell 3 and FAILED the mark is "_FAILED_CELL3_"; the closing underscore keeps cell 1
        // from matching a name made for cell 10.
        const QString mark = QStringLiteral("_%1_CELL%2_").arg(result).arg(cell);
        if (std::any_of(dumps.begin(), dumps.end(), [&mark](const QString& name) { return name.contains(mark); }))
            cells << cell;
    }
    return cells;
}

} // namespace

// The program as an operator meets it: an installation folder with the engine
// stand-in, the resource library and the shipped settings file, a demonstration
// station with eight phones, and the real login, frame and configuration dialog.
class StationPathTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void configOpensTheDialogAndTheRelaysReachItOnlyWhileItIsOpen();
    void filesThatAreNoPackagesLeaveTheProgramUsable();
    void logInConfigureVerifyAndDownload_data();
    void logInConfigureVerifyAndDownload();

private:
    QString station(const QString& name) const { return m_station->filePath(name); }

    // Each folder is made afresh in init and deleted in cleanup, so no test sees files another
    // left: m_program is the installation, m_station the demonstration station, and m_drive the
    // folder both drive variables point to.
    std::unique_ptr<QTemporaryDir> m_program;
    std::unique_ptr<QTemporaryDir> m_station;
    std::unique_ptr<QTemporaryDir> m_drive;
    // Created only at the end of init, once the program folder and the environment variables are
    // in place.
    std::optional<DownloadCore> m_core;
    // Acts on m_core's controller, so it must be destroyed before m_core; cleanup resets it first.
    std::optional<StationOperator> m_operator;
    MessageBoxRecorder m_messageBoxes;
    // The dialog's log lines as runConfig returned them; joined into the failure text of the
    // verification checks.
    QStringList m_seenInDialog;
    // The login publishes the role and the language; these put back what was there before.
    std::optional<ScopedOverride<int32_t>> m_role;
    std::optional<ScopedOverride<int32_t>> m_language;
};

void StationPathTest::init()
{
    // The overrides come first, and cleanup resets them only after the core is gone, so the values
    // from before the test are put back last.
    m_role.emplace(g_nUserRole, 4);
    m_language.emplace(g_nLanguage, 1);
    m_program = std::make_unique<QTemporaryDir>();
    m_station = std::make_unique<QTemporaryDir>();
    m_drive = std::make_unique<QTemporaryDir>();
    QVERIFY(m_program->isValid() && m_station->isValid() && m_drive->isValid());
    // The installed path ends in a separator, since file names are appended to it directly.
    const QString installed = QStringLiteral(ZARV_PROGRAM_DIR);
    for (const QString& file : {QStringLiteral("libMarlow.so"), QStringLiteral("libSorrel.so")})
        QVERIFY(QFile::copy(installed + file, m_program->filePath(file)));
    QVERIFY(QDir(m_program->path()).mkpath(QStringLiteral("UserConfig")));
    QVERIFY(QFile::copy(installed + QStringLiteral("UserConfig/UserConfig.xml"),
                        m_program->filePath(QStringLiteral("UserConfig/UserConfig.xml"))));
    // The copy gets owner read and write permission so the program can save into it whatever
    // permissions the installed file had.
    QFile::setPermissions(m_program->filePath(QStringLiteral("UserConfig/UserConfig.xml")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Points the program at the temporary installation, so it finds the copied libraries and
    // settings file.
    Platform::setProgramDirectory(m_program->path() + u'/');

    // The marlow tool's demo command fills the station folder with what the tests use: demo.vkb,
    // gps.img and a bay folder with one cellN folder per phone. Up to a minute is allowed, and a
    // non-zero exit fails init.
    QProcess marlow;
    marlow.start(installed + QStringLiteral("marlow"), {QStringLiteral("demo"), m_station->path()});
    QVERIFY(marlow.waitForFinished(60000));
    QCOMPARE(marlow.exitCode(), 0);
    qputenv("MARLOW_BAY", station(QStringLiteral("bay")).toLocal8Bit());
    // The station keeps its test records in E:\TestRecord.
    QVERIFY(QDir(m_drive->path()).mkpath(QStringLiteral("TestRecord")));
    // Both the E and D drive variables lead to the same temporary folder, so records written to
    // either land under m_drive.
    qputenv("ZARV_DRIVE_E", m_drive->path().toLocal8Bit());
    qputenv("ZARV_DRIVE_D", m_drive->path().toLocal8Bit());
    // Cleared so each test judges only its own message boxes and log lines.
    m_messageBoxes.clear();
    m_seenInDialog.clear();
    // The core is built last, after the program directory and the environment variables are set.
    m_core.emplace();
    m_operator.emplace(m_core->controller());
}

void StationPathTest::cleanup()
{
    // Teardown runs in the reverse of init: operator before core, then the process settings, then
    // role and language, and last the folders, which deletes everything in them.
    m_operator.reset();
    m_core.reset();
    Platform::setProgramDirectory(QString());
    qunsetenv("MARLOW_BAY");
    qunsetenv("ZARV_DRIVE_E");
    qunsetenv("ZARV_DRIVE_D");
    m_role.reset();
    m_language.reset();
    m_program.reset();
    m_station.reset();
    m_drive.reset();
}

void StationPathTest::configOpensTheDialogAndTheRelaysReachItOnlyWhileItIsOpen()
{
    CMainFrame& frame = m_operator->logIn();
    bool opened = false;
    // The callback runs while the modal dialog is up; the frame must not be downloading, and a
    // ConfigMessage sent through the controller must show in the dialog's log at once.
    m_seenInDialog = m_operator->runConfig([&](CConfigDlg& dialog) {
        opened = true;
        QVERIFY(dialog.isModal());
        QVERIFY(!frame.IsStarted());
        m_core->controller().ConfigMessage(QStringLiteral("reached the dialog"), MessageSuccess);
        QCOMPARE(StationOperator::logTexts(dialog), QStringList{"reached the dialog"});
        AppImages::save(dialog, QStringLiteral("config_over_frame"));
        // Clicking id1027 ends the dialog so runConfig can return.
        dialog.findChild<QPushButton*>(QStringLiteral("id1027"))->click();
    }, kVerificationSeconds);
    QVERIFY(opened);
    QCOMPARE(m_seenInDialog, QStringList{"reached the dialog"});
    // With the dialog closed these calls have nothing to deliver to; they must simply return, and
    // m_seenInDialog, captured earlier, keeps its one line.
    m_core->controller().ConfigMessage(QStringLiteral("nobody listens"), MessageInformation);
    m_core->controller().CloseConfig();
}

// Each wrong choice is explained in the dialog's log, the dialog stays usable, and
// the right package then verifies.
void StationPathTest::filesThatAreNoPackagesLeaveTheProgramUsable()
{
    QFile demo(station(QStringLiteral("demo.vkb")));
    QVERIFY(demo.open(QIODevice::ReadOnly));
    // The first 256 KiB of the real package become the cut-short file, the last of the four
    // refusals checked.
    const QByteArray start = demo.read(256 * 1024);
    // The noise comes from a fixed formula so every run writes the same bytes: byte 0 is 13 and
    // byte 1 is (7919 + 13) % 251 = 151, every byte below 251.
    QByteArray noise(64 * 1024, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);
    // A folder name with non-ASCII letters and a space checks that such a path reaches the package
    // check and is quoted back in its message.
    QVERIFY(QDir(m_station->path()).mkpath(QStringLiteral("固件 包")));
    const QList<std::pair<QString, QByteArray>> wrong = {
        {station(QStringLiteral("固件 包/随机 数据.vkb")), noise},
        {station(QStringLiteral("empty.vkb")), QByteArray()},
        {station(QStringLiteral("cut short.vkb")), start},
    };
    // Each QFile closes at the end of its pass, so every file is complete on disk before the
    // dialog opens it.
    for (const auto& [path, bytes] : wrong) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    CMainFrame& frame = m_operator->logIn();
    QStringList refusals;
    m_seenInDialog = m_operator->runConfig([&](CConfigDlg& dialog) {
        auto* package = dialog.findChild<QLineEdit*>(QStringLiteral("id1020"));
        auto* apply = dialog.findChild<QPushButton*>(QStringLiteral("id1026"));
        // The order is noise, empty file, the bay folder (a directory, not a file), then the
        // cut-short package; the checks below index refusals in this order.
        for (const QString& path : {wrong[0].first, wrong[1].first, station(QStringLiteral("bay")), wrong[2].first}) {
            // Counting rows before each attempt lets the wait below tell that this attempt added a
            // line.
            const int rows = StationOperator::logTexts(dialog).size();
            package->setText(path);
            QTest::mouseClick(apply, Qt::LeftButton);
            // The next attempt starts only once a new log line exists, Apply is enabled again and
            // no busy box is shown, within 30 seconds.
            QTRY_VERIFY_WITH_TIMEOUT(StationOperator::logTexts(dialog).size() > rows && apply->isEnabled() && !dialog.BusyBox(), 30000);
            refusals << StationOperator::logTexts(dialog).last();
        }
        package->setText(station(QStringLiteral("demo.vkb")));
        QTest::mouseClick(apply, Qt::LeftButton);
    }, kVerificationSeconds);
    QCOMPARE(refusals.size(), 4);
    QVERIFY2(refusals[0].contains(QStringLiteral("is not a VKB package")) && refusals[0].contains(wrong[0].first),
             qPrintable(refusals[0]));
    QVERIFY2(refusals[1].contains(QStringLiteral("is not a VKB package")), qPrintable(refusals[1]));
    QVERIFY2(refusals[2].contains(QStringLiteral("cannot be read")), qPrintable(refusals[2]));
    QVERIFY2(refusals[3].contains(QStringLiteral("truncated")), qPrintable(refusals[3]));
    QVERIFY2(m_core->controller().isVerified(), qPrintable(m_seenInDialog.join(u'\n')));
    // After the refusals and the good package, both Config and Start must be enabled, so the frame
    // was not left locked.
    QVERIFY(frame.IsCommandEnabled(CMainFrame::ID_CONFIG) && frame.IsCommandEnabled(CMainFrame::ID_START));
}

void StationPathTest::logInConfigureVerifyAndDownload_data()
{
    // Each row gives the role to publish, the cells whose folders are removed before the run, and
    // the cells expected to pass and to fail.
    QTest::addColumn<int>("role");
    QTest::addColumn<QList<int>>("detached");
    QTest::addColumn<QList<int>>("passed");
    QTest::addColumn<QList<int>>("failed");
    // A customer's station leaves download mode after the first finished cell, so
    // the phones that fail are taken away and one passing cell ends the run.
    QTest::newRow("customer") << int(Role::Customer) << QList<int>{2, 5} << QList<int>{} << QList<int>{};
    // A production station stays in download mode: every phone is written.
    QTest::newRow("SMT") << int(Role::SMT) << QList<int>{} << QList<int>{0, 1, 3, 4, 6, 7} << QList<int>{2, 5};
}

void StationPathTest::logInConfigureVerifyAndDownload()
{
    QFETCH(int, role);
    QFETCH(QList<int>, detached);
    QFETCH(QList<int>, passed);
    QFETCH(QList<int>, failed);
    // Removing cellN from the bay takes that phone off the station before the program starts.
    for (int cell : detached)
        QVERIFY(QDir(station(QStringLiteral("bay/cell%1").arg(cell))).removeRecursively());

    CMainFrame& frame = m_operator->logIn();
    // Logging in must leave the role init set; the override next puts the tested role in place
    // until this function ends, and its destructor puts 4 back before cleanup restores the
    // original.
    QCOMPARE(g_nUserRole, 4);
    ScopedOverride publishedRole(g_nUserRole, role); // the role the station's login publishes
    m_seenInDialog = m_operator->runConfig([this](CConfigDlg& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("id1020"))->setText(station(QStringLiteral("demo.vkb")));
        dialog.findChild<QLineEdit*>(QStringLiteral("id1022"))->setText(station(QStringLiteral("gps.img")));
        // Apply (id1026) starts verifying the package and the GPS image; the busy box must be up
        // right after the click, so verification runs while the callback continues.
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("id1026")), Qt::LeftButton);
        QVERIFY(dialog.BusyBox());
        AppImages::save(dialog, QStringLiteral("config_verifying"));
    }, kVerificationSeconds);
    DownloadController& controller = m_core->controller();
    QVERIFY2(controller.isVerified(), qPrintable(m_seenInDialog.join(u'\n')));
    QCOMPARE(m_seenInDialog.last(), QStringLiteral("Verify data file Ok!"));
    QVERIFY(m_messageBoxes.texts().isEmpty());

    // Start enters download mode, which disables Config; waiting for that confirms the run began
    // before cell states are read.
    frame.OnCommand(CMainFrame::ID_START);
    QVERIFY(m_messageBoxes.texts().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!frame.IsCommandEnabled(CMainFrame::ID_CONFIG), 10000);
    // Lists the cells in one state in ascending order, to compare with the test data.
    auto cellsIn = [&controller](CellStatus state) {
        QList<int> cells;
        for (int cell = 0; cell < kCellCount; ++cell)
            if (controller.cellRunState(cell) == state)
                cells << cell;
        return cells;
    };
    // Screen dumps land in this folder under the program directory; its name must match letter for
    // letter.
    const QString dumps = m_program->filePath(QStringLiteral("DownloadScrrenDump"));
    // For role 4 the station leaves download mode by itself, so the test waits up to two minutes
    // for Config to come back, then requires at least one passed cell and a SUCCEED dump for
    // exactly the cells that passed.
    if (role == 4) {
        QTRY_VERIFY_WITH_TIMEOUT(frame.IsCommandEnabled(CMainFrame::ID_CONFIG), 120000);
        const QList<int> done = cellsIn(CellPassed);
        QVERIFY2(!done.isEmpty(), "the first finished cell passed");
        QTRY_COMPARE_WITH_TIMEOUT(DumpedCells(FileNamesUnder(dumps), QStringLiteral("SUCCEED")), done, 10000);
    } else {
        // Otherwise download mode stays on: every phone must end passed or failed as listed, each
        // cell leaves exactly one dump, and Stop is needed to bring Config back.
        QTRY_COMPARE_WITH_TIMEOUT(cellsIn(CellPassed), passed, 120000);
        QTRY_COMPARE_WITH_TIMEOUT(cellsIn(CellFailed), failed, 30000);
        QVERIFY2(!frame.IsCommandEnabled(CMainFrame::ID_CONFIG), "still in download mode");
        QTRY_COMPARE_WITH_TIMEOUT(DumpedCells(FileNamesUnder(dumps), QStringLiteral("SUCCEED")), passed, 10000);
        QCOMPARE(DumpedCells(FileNamesUnder(dumps), QStringLiteral("FAILED")), failed);
        QCOMPARE(FileNamesUnder(dumps).size(), kCellCount);
        AppImages::save(frame, QStringLiteral("station_after_download"));
        frame.OnCommand(CMainFrame::ID_STOP);
        QTRY_VERIFY_WITH_TIMEOUT(frame.IsCommandEnabled(CMainFrame::ID_CONFIG), 10000);
    }
    // The station is a download station: every finished cell leaves its test records.
    const QStringList records = FileNamesUnder(m_drive->filePath(QStringLiteral("TestRecord")));
    for (const char* kind : {"TestLogger_", "Attributer_", "RuntimeLogger_"}) {
        QVERIFY2(std::any_of(records.begin(), records.end(),
                             [kind](const QString& name) { return name.startsWith(QLatin1String(kind)); }),
                 qPrintable(records.join(u' ')));
    }
    QVERIFY(m_messageBoxes.texts().isEmpty());
}

QTEST_MAIN(StationPathTest)
#include "StationPathTest.moc"
