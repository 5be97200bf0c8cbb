// The real ZARV_UI, installed as a station installs it with the fastboot engine
// beside it instead of the stand-in, flashing eight simulated devices in one
// command-line-mode run, offscreen.
#include "FastbootStation.h"
#include "config/UserConfig.h"
#include "tests/support/CopyInto.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Installs the built ZARV_UI, libSorrel.so, the user configuration and the fastboot engine
// together in a temporary bin folder, then saves a download profile into that configuration. It
// then runs the program as a child process, offscreen, with the package path as its only argument.
// The runtime folder and the E and D drives are redirected under the same temporary root. init
// builds a fresh tree for every data row and cleanup deletes it. The test reads back the process
// output, the devices' stored partitions and the per-cell files the run leaves behind.
const QString kBuildFolder = QStringLiteral(ZARV_PROGRAM_DIR);

} // namespace

class FastbootProgramTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void commandLineRunFlashesEveryCell_data();
    void commandLineRunFlashesEveryCell();

private:
    // Returns the bin folder with a trailing slash, so file names are appended straight onto it.
    QString program() const { return m_root->path() + QStringLiteral("/bin/"); }

    // Owns the temporary tree; resetting it in cleanup removes the folder and everything the run
    // wrote.
    std::unique_ptr<QTemporaryDir> m_root;
};

void FastbootProgramTest::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    for (const QString& file : {QStringLiteral("ZARV_UI"), QStringLiteral("libSorrel.so"), QStringLiteral("UserConfig/UserConfig.xml")})
        CopyInto(kBuildFolder + file, program() + file);
    // The engine is taken from its own build subfolder and placed beside the program under the
    // same name.
    CopyInto(kBuildFolder + QStringLiteral("engine-fastboot/libMarlow.so"), program() + QStringLiteral("libMarlow.so"));
    // These folders back XDG_RUNTIME_DIR and the two drive variables set before the run.
    for (const QString& folder : {QStringLiteral("/run"), QStringLiteral("/E/TestRecord"), QStringLiteral("/D/TestRecord")})
        QDir().mkpath(m_root->path() + folder);
    // Only the listed options are set; every other field keeps its default from the declaration.
    const DownloadOptions packageNameCheckAndPartitions{.DownLoadVKB = 1, .CKPhoneName = 1, .DownLK = 1, .DownSystem = 1,
                                                        .DownUserdata = 1};
    QVERIFY(SaveProfile(program() + QStringLiteral("UserConfig/UserConfig.xml"), packageNameCheckAndPartitions));
}

void FastbootProgramTest::cleanup()
{
    m_root.reset();
}

void FastbootProgramTest::commandLineRunFlashesEveryCell_data()
{
    QTest::addColumn<int>("mismatchedCell");
    QTest::addColumn<int>("failingCell");

    // -1 never equals a cell number from 0 to 7, so every cell counts as sound in this row.
    QTest::newRow("eight sound devices") << -1 << -1;
    QTest::newRow("a wrong product and a FAIL") << 3 << 6;
}

void FastbootProgramTest::commandLineRunFlashesEveryCell()
{
    QFETCH(int, mismatchedCell);
    QFETCH(int, failingCell);

    // The program closes a second after the first cell finishes: the others must
    // not be far behind.
    FastbootStation station;
    // The mismatched and failing cells are passed through to the station, which configures those
    // two devices to go wrong.
    station.addEightDevices(mismatchedCell, failingCell, FastbootStation::Finish::Together);
    // The station file in the program's folder, where a station keeps it.
    station.writeStationFileTo(program() + QStringLiteral("fastboot-station.ini"));

    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removed so an inherited value cannot point the run at a station file other than the one in
    // the program folder.
    environment.remove(QStringLiteral("MARLOW_FASTBOOT_STATION"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_root->path() + QStringLiteral("/run"));
    environment.insert(QStringLiteral("ZARV_DRIVE_E"), m_root->path() + QStringLiteral("/E"));
    environment.insert(QStringLiteral("ZARV_DRIVE_D"), m_root->path() + QStringLiteral("/D"));
    run.setProcessEnvironment(environment);
    // The package path is the only argument the program is started with.
    run.start(program() + QStringLiteral("ZARV_UI"), {station.packagePath()});
    // Allows up to 120000 ms for the whole eight-device run.
    QVERIFY(run.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(run.readAllStandardOutput() + run.readAllStandardError());
    // The run must exit normally with code 0 or 1; the check does not tie either code to a
    // particular data row.
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && (run.exitCode() == 0 || run.exitCode() == 1), qPrintable(output));

    for (int cell = 0; cell < 8; ++cell) {
        // A cell is sound unless it is the mismatched or the failing one.
        const bool sound = cell != mismatchedCell && cell != failingCell;
        QVERIFY2(output.contains(QStringLiteral("\tCELL%1 detects device connected...").arg(cell)), qPrintable(output));
        // Sound cells must hold the package and the two bad ones must not, checked both ways
        // through the equality.
        QVERIFY2(station.holdsPackage(cell) == sound, qPrintable(QStringLiteral("cell %1\n").arg(cell) + output));
        // An empty string means the cell's record and screen-dump files match what is expected for
        // a sound or failed cell.
        const QString problem = FastbootStation::cellFilesProblem(
            cell, sound, m_root->path() + QStringLiteral("/E/TestRecord"), program() + QStringLiteral("DownloadScrrenDump"));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
}

QTEST_GUILESS_MAIN(FastbootProgramTest)
#include "FastbootProgramTest.moc"
