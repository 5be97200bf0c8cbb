// The program's real windows with the fastboot engine installed in its folder
// instead of the stand-in: an operator logs in, configures, starts, lets eight
// simulated devices flash, stops and closes the window, offscreen.
#include "FastbootStation.h"
#include "app/MainFrame.h"
#include "common/CellStatus.h"
#include "common/ProcessGlobals.h"
#include "config/UserConfig.h"
#include "download/DownloadCore.h"
#include "platform/ProgramDirectory.h"
#include "platform/ScopedOverride.h"
#include "tests/app/StationOperator.h"
#include "tests/support/CopyInto.h"
#include "tests/support/FilesUnder.h"
#include "tests/support/MessageBoxRecorder.h"
#include "views/config/ConfigDlg.h"

#include <QDir>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// File names are appended to this path without a separator, so it ends in one.
const QString kBuildFolder = QStringLiteral(ZARV_PROGRAM_DIR);
constexpr int kCells = 8;

} // namespace

class FastbootWindowSessionTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void windowSessionFlashesEveryCell_data();
    void windowSessionFlashesEveryCell();

private:
    // The trailing slash lets file names be appended directly, as with kBuildFolder.
    QString program() const { return m_root->path() + QStringLiteral("/bin/"); }

    // Made in init and dropped in cleanup, so each row gets a fresh folder tree.
    std::unique_ptr<QTemporaryDir> m_root;
    // Optionals so the core and the operator are built in init after the program folder is set,
    // and torn down in cleanup before it is cleared.
    std::optional<DownloadCore> m_core;
    std::optional<StationOperator> m_operator;
    MessageBoxRecorder m_messageBoxes;
    // The login publishes the role and the language; these put back what was there before.
    std::optional<ScopedOverride<int32_t>> m_role;
    std::optional<ScopedOverride<int32_t>> m_language;
};

void FastbootWindowSessionTest::init()
{
    // Both globals are overridden before anything else runs; cleanup resets the overrides, which
    // restores the earlier values.
    m_role.emplace(g_nUserRole, 4);
    m_language.emplace(g_nLanguage, 1);
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    for (const QString& file : {QStringLiteral("libSorrel.so"), QStringLiteral("UserConfig/UserConfig.xml")})
        CopyInto(kBuildFolder + file, program() + file);
    // The fastboot engine is copied from its own build subfolder into the program folder itself,
    // under the name libMarlow.so.
    CopyInto(kBuildFolder + QStringLiteral("engine-fastboot/libMarlow.so"), program() + QStringLiteral("libMarlow.so"));
    // Gives the owner read and write on the copied profile before SaveProfile writes to it.
    QFile::setPermissions(program() + QStringLiteral("UserConfig/UserConfig.xml"), QFile::ReadOwner | QFile::WriteOwner);
    // The listed options are set to 1 in the saved profile; the rest keep their defaults.
    const DownloadOptions packageNameCheckAndPartitions{.DownLoadVKB = 1, .CKPhoneName = 1, .DownLK = 1, .DownSystem = 1,
                                                        .DownUserdata = 1};
    QVERIFY(SaveProfile(program() + QStringLiteral("UserConfig/UserConfig.xml"), packageNameCheckAndPartitions));
    // Both drive folders get a TestRecord folder; the records of drive E are checked at the end of
    // the test.
    for (const QString& folder : {QStringLiteral("/E/TestRecord"), QStringLiteral("/D/TestRecord")})
        QVERIFY(QDir().mkpath(m_root->path() + folder));
    // Both drives are pointed at the temporary tree through the environment before the core is
    // made.
    qputenv("ZARV_DRIVE_E", (m_root->path() + QStringLiteral("/E")).toLocal8Bit());
    qputenv("ZARV_DRIVE_D", (m_root->path() + QStringLiteral("/D")).toLocal8Bit());
    Platform::setProgramDirectory(program());
    m_messageBoxes.clear();
    // The core and the operator are made last, after the profile, drives and program folder are in
    // place.
    m_core.emplace();
    m_operator.emplace(m_core->controller());
}

void FastbootWindowSessionTest::cleanup()
{
    // The operator was given the core's controller, so it goes before the core.
    m_operator.reset();
    m_core.reset();
    Platform::setProgramDirectory(QString());
    // Set in the test body, so it is cleared here to keep the next row from seeing the previous
    // station.
    qunsetenv("MARLOW_FASTBOOT_STATION");
    qunsetenv("ZARV_DRIVE_E");
    qunsetenv("ZARV_DRIVE_D");
    m_role.reset();
    m_language.reset();
    // The temporary tree goes last, after everything that used its files.
    m_root.reset();
}

void FastbootWindowSessionTest::windowSessionFlashesEveryCell_data()
{
    QTest::addColumn<int>("mismatchedCell");
    QTest::addColumn<int>("failingCell");

    QTest::newRow("eight sound devices") << -1 << -1;
    // -1 means no such cell; the second row makes cells 3 and 6 go wrong.
    QTest::newRow("a wrong product and a FAIL") << 3 << 6;
}

void FastbootWindowSessionTest::windowSessionFlashesEveryCell()
{
    QFETCH(int, mismatchedCell);
    QFETCH(int, failingCell);

    FastbootStation station;
    // AsReady adds no gate, so each device finishes at its own pace.
    station.addEightDevices(mismatchedCell, failingCell, FastbootStation::Finish::AsReady);
    station.writeStationFile();
    // The station file's path is published before the operator logs in.
    qputenv("MARLOW_FASTBOOT_STATION", station.stationFilePath().toLocal8Bit());

    CMainFrame& frame = m_operator->logIn();
    // The QPointer turns null once the window is deleted, which is checked after the close.
    const QPointer<CMainFrame> window(&frame);
    // A production station stays in download mode until the operator stops it.
    ScopedOverride publishedRole(g_nUserRole, 1);
    // The texts seen while configuring become the failure message when the package is not
    // verified.
    const QStringList seen = m_operator->runConfig(
        [&station](CConfigDlg& dialog) { StationOperator::applyPackage(dialog, station.packagePath()); }, 60);
    DownloadController& controller = m_core->controller();
    QVERIFY2(controller.isVerified(), qPrintable(seen.join(u'\n')));

    frame.OnCommand(CMainFrame::ID_START);
    // The Config command being disabled is taken as the sign that the run has started; this waits
    // up to 30 s.
    QTRY_VERIFY_WITH_TIMEOUT(!frame.IsCommandEnabled(CMainFrame::ID_CONFIG), 30000);
    // True only when every one of the eight cells reports passed or failed.
    const auto finished = [&controller] {
        for (int cell = 0; cell < kCells; ++cell)
            if (controller.cellRunState(cell) != CellPassed && controller.cellRunState(cell) != CellFailed)
                return false;
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(finished(), 120000);
    for (int cell = 0; cell < kCells; ++cell) {
        // With the second row, cells 3 and 6 must fail and must not hold the package; every other
        // cell must pass and hold it.
        const bool sound = cell != mismatchedCell && cell != failingCell;
        QVERIFY2(controller.cellRunState(cell) == (sound ? CellPassed : CellFailed), qPrintable(QString::number(cell)));
        QVERIFY2(station.holdsPackage(cell) == sound, qPrintable(QString::number(cell)));
    }

    // The operator stops and closes the window; the engine goes with it.
    frame.OnCommand(CMainFrame::ID_STOP);
    // Config enabled again means the stop has taken effect.
    QTRY_VERIFY_WITH_TIMEOUT(frame.IsCommandEnabled(CMainFrame::ID_CONFIG), 30000);
    QVERIFY(frame.close());
    QTRY_VERIFY(window.isNull());
    // Closing the window must also unload the engine library.
    QVERIFY(!m_core->engine().isLoaded());
    // No message box may have appeared at any point during the session.
    QVERIFY2(m_messageBoxes.texts().isEmpty(), qPrintable(m_messageBoxes.texts().join(u'\n')));

    const QString dumpFolder = program() + QStringLiteral("DownloadScrrenDump");
    // One screen dump per cell, eight in all, whether the cell passed or failed.
    QCOMPARE(FilesUnder(dumpFolder).size(), kCells);
    for (int cell = 0; cell < kCells; ++cell) {
        const bool sound = cell != mismatchedCell && cell != failingCell;
        const QString problem =
            FastbootStation::cellFilesProblem(cell, sound, m_root->path() + QStringLiteral("/E/TestRecord"), dumpFolder);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
}

QTEST_MAIN(FastbootWindowSessionTest)
#include "FastbootWindowSessionTest.moc"
