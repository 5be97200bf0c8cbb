/*
 * Checks that a cell's finished download reaches the StationRecorder as one row in the station
 * database. The run is fed line by line into MessageLoggerModel and closed with WriteRecords. A
 * corrupted, unreachable or locked database gives a single warning and does not stop the record
 * folders or screen dumps. init gives each test a new temporary directory, points the program
 * directory and ZARV_DRIVE_E into it, and fixes a ManualClock; cleanup clears those settings. Rows
 * are read back through a second StationDatabase opened for reading and queried by serial with
 * StationQueries, while warnings arrive through the callback handed to the recorder.
 */
#include "common/LineColour.h"
#include "common/ProcessGlobals.h"
#include "platform/ProgramDirectory.h"
#include "platform/ScopedOverride.h"
#include "records/MessageLoggerModel.h"
#include "records/StationDatabase.h"
#include "records/StationQueries.h"
#include "records/StationRecorder.h"
#include "tests/records/StationRunSamples.h"
#include "tests/support/ManualClock.h"
#include "tests/support/MessageBoxRecorder.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Matches the FinishTime line sent by sendFailedDownload, so a row is expected to finish at
// kFinish and to start 67 seconds earlier, at 09:04:00, the StartTime line.
const QDateTime kFinish(QDate(2014, 3, 3), QTime(9, 5, 7));

// Every line goes out in kRecordLineRgb, the colour these tests use for record lines, as opposed
// to the progress, marker and error colours.
void sendRecordLines(MessageLoggerModel& logger, int cell, const QStringList& lines)
{
    for (const QString& line : lines)
        logger.AppendCellMessage(cell, line, kRecordLineRgb);
}

// What a device attach, the engine and the end of a failed download put on a
// cell's page and in its record.
void sendFailedDownload(MessageLoggerModel& logger, int cell, const QStringList& stationLines)
{
    // The text after "is: " is expected back as the row's usbAddress, "3-1.4".
    logger.AppendCellMessage(cell, QStringLiteral("Cell %1 USB address is: 3-1.4").arg(cell), lineColourRgb(LineProgress));
    // The marker-coloured line is what finishedCellBecomesARow expects as packageVersion.
    logger.AppendCellMessage(cell, QStringLiteral("VKB_V1.2"), kMarkerLineRgb);
    // The serial goes out in lower case, while storedRuns later looks the row up by "DM240100".
    sendRecordLines(logger, cell, stationLines + QStringList{"SN=dm240100"});
    // This error line is the one expected as the row's failureText, not the later "Failed!" line.
    logger.AppendCellMessage(cell, QStringLiteral("eMMC size check failed"), lineColourRgb(LineError));
    // SpendTime is in milliseconds: 67000 becomes secondsSpent 67.
    sendRecordLines(logger, cell, {"StartTime=2014-03-03 09:04:00", "FinishTime=2014-03-03 09:05:07", "SpendTime=67000"});
    logger.AppendCellMessage(cell, QStringLiteral("Downloading all files: Failed!"), lineColourRgb(LineError));
    sendRecordLines(logger, cell, {"TestResult=FailStop", "Operator=", "--end of file--"});
}

} // namespace

// Each slot ending in _data supplies the rows for the test slot of the same name, which reads them
// with QFETCH.
class StationRecorderTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void finishedCellBecomesARow_data();
    void finishedCellBecomesARow();
    void rowIsKeptWhenTheRecordFilesCannotBeWritten();
    void faultWarnsOnceAndNeverStopsTheRecords_data();
    void faultWarnsOnceAndNeverStopsTheRecords();
    void lockedFileWarnsOnceAndRecoversWhenFreed();

private:
    // Resolves against the directory made by the last init, so it is only meaningful between init
    // and the next init.
    QString path(const QString& relative) const { return m_dir->filePath(relative); }
    // The database lies below the program directory that init sets, inside the temporary
    // directory.
    QString databasePath() const { return path(QStringLiteral("program/Records/station.sqlite")); }
    // Returns an empty list when the database cannot be opened or the query fails, so a size check
    // fails instead of the test crashing.
    QList<FinishedRun> storedRuns(const QString& serial) const;

    // Held by pointer so that each init can replace it, dropping the previous test's directory and
    // its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Fixed at three seconds after kFinish for every test.
    std::unique_ptr<ManualClock> m_clock;
    // Collects the text of any message box, which the fault tests expect to stay empty.
    MessageBoxRecorder m_messageBoxes;
    // Filled by the warning callback each recorder gets, and cleared in init.
    QStringList m_warnings;
};

void StationRecorderTest::init()
{
    // Replacing the pointer destroys the previous QTemporaryDir, which removes its folder.
    m_dir = std::make_unique<QTemporaryDir>();
    QDir().mkpath(path(QStringLiteral("program")));
    QDir().mkpath(path(QStringLiteral("e/TestRecord")));
    Platform::setProgramDirectory(path(QStringLiteral("program")));
    // Drive E resolves to the "e" folder here, so the record folders land inside the temporary
    // directory.
    qputenv("ZARV_DRIVE_E", path(QStringLiteral("e")).toLocal8Bit());
    // The clock reads 09:05:10, three seconds after the FinishTime line, yet rows are expected to
    // finish at kFinish: the row's times are checked against the record lines, not the clock.
    m_clock = std::make_unique<ManualClock>(kFinish.addSecs(3));
    m_warnings.clear();
    m_messageBoxes.clear();
}

void StationRecorderTest::cleanup()
{
    // The clock goes first, then the overrides, so no later test runs against a directory that has
    // been removed.
    m_clock.reset();
    Platform::setProgramDirectory(QString());
    qunsetenv("ZARV_DRIVE_E");
}

QList<FinishedRun> StationRecorderTest::storedRuns(const QString& serial) const
{
    StationDatabase reader(databasePath());
    // A read-only connection, separate from the recorder's own, so rows are checked as another
    // reader sees them.
    if (const std::optional<QString> error = reader.open(StationDatabase::Access::Read)) {
        qWarning() << *error;
        return {};
    }
    // value_or turns a failed query into an empty list.
    return StationQueries(reader.connection()).findSerial(serial).value_or(QList<FinishedRun>());
}

void StationRecorderTest::finishedCellBecomesARow_data()
{
    QTest::addColumn<QStringList>("stationLines");
    QTest::addColumn<QString>("station");
    QTest::addColumn<bool>("recordKept");
    QTest::addColumn<CellResult>("cellResult");
    QTest::addColumn<RunResult>("runResult");
    // A station with non-ASCII characters and a semicolon is expected to be stored exactly as sent
    // after "TestStation=".
    QTest::newRow("download station") << QStringList{"TestStation=DOWNLOAD_下载;1"} << "DOWNLOAD_下载;1" << true
                                      << ResultFailed << RunResult::Failed;
    // Without a TestStation line the row takes the host's name as its station, and no record
    // folder is kept.
    QTest::newRow("no station line: the host's name") << QStringList{} << QSysInfo::machineHostName() << false
                                                      << ResultFailed << RunResult::Failed;
    // ResultCutOff from the cell is expected to become RunResult::CutOff in the row.
    QTest::newRow("cut off by a Stop") << QStringList{"TestStation=DOWNLOAD"} << "DOWNLOAD" << true << ResultCutOff
                                       << RunResult::CutOff;
}

void StationRecorderTest::finishedCellBecomesARow()
{
    QFETCH(QStringList, stationLines);
    QFETCH(QString, station);
    QFETCH(bool, recordKept);
    QFETCH(CellResult, cellResult);
    QFETCH(RunResult, runResult);
    // Role 2 holds only for this test's scope; the row is expected to carry it as "Assembly".
    ScopedOverride role(g_nUserRole, 2);
    StationRecorder recorder(databasePath(), [this](const QString& text) { m_warnings << text; });
    // Counts runRecorded emissions; exactly one is expected for one finished cell.
    QSignalSpy recorded(&recorder, &StationRecorder::runRecorded);

    MessageLoggerModel logger;
    // Without a recorder the model would have nowhere to send the finished run.
    logger.setRecorder(&recorder);
    sendFailedDownload(logger, 5, stationLines);
    // Ends cell 5 with model T98 and the row's result.
    logger.WriteRecords(5, QStringLiteral("T98"), cellResult);

    QCOMPARE(recorded.count(), 1);
    const QList<FinishedRun> runs = storedRuns(QStringLiteral("DM240100"));
    QCOMPARE(runs.size(), 1);
    const FinishedRun& run = runs.first();
    // 36 characters is a UUID written without braces: 32 hex digits and 4 hyphens.
    QCOMPARE(run.id.size(), 36);
    QCOMPARE(run.station, station);
    QCOMPARE(run.cell, 5);
    QCOMPARE(run.usbAddress, QStringLiteral("3-1.4"));
    QCOMPARE(run.model, QStringLiteral("T98"));
    QCOMPARE(run.packageVersion, QStringLiteral("VKB_V1.2"));
    QCOMPARE(run.role, QStringLiteral("Assembly"));
    // kFinish minus 67 seconds is 09:04:00, the StartTime line, in seconds since the epoch.
    QCOMPARE(run.startedAt, kFinish.addSecs(-67).toSecsSinceEpoch());
    QCOMPARE(run.finishedAt, kFinish.toSecsSinceEpoch());
    QCOMPARE(run.secondsSpent, 67);
    QCOMPARE(run.result, runResult);
    QCOMPARE(run.failureText, QStringLiteral("eMMC size check failed"));
    // The screen dump file named in the row must exist on disk.
    QVERIFY2(QFile::exists(run.dumpPath), qPrintable(run.dumpPath));
    // recordFolder is empty exactly when the station keeps no record, as in the host-name row.
    QCOMPARE(run.recordFolder.isEmpty(), !recordKept);
    if (recordKept)
        QVERIFY(QDir(run.recordFolder).exists());
    // A successful run gives no warning at all.
    QVERIFY(m_warnings.isEmpty());
}

void StationRecorderTest::rowIsKeptWhenTheRecordFilesCannotBeWritten()
{
    // No warning callback: this test only checks the stored row.
    StationRecorder recorder(databasePath());
    // A file where the dump folder and the record root should be.
    QFile blocker(path(QStringLiteral("program/DownloadScrrenDump")));
    // A plain file stands where the dump folder would be made, so the dump cannot be written.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    // With E's TestRecord root gone, no record folder is made there.
    QDir(path(QStringLiteral("e/TestRecord"))).removeRecursively();

    MessageLoggerModel logger;
    logger.setRecorder(&recorder);
    sendFailedDownload(logger, 1, {"TestStation=DOWNLOAD"});
    logger.WriteRecords(1, QStringLiteral("T98"), ResultFailed);

    const QList<FinishedRun> runs = storedRuns(QStringLiteral("DM240100"));
    QCOMPARE(runs.size(), 1);
    // The row is still stored, with empty paths in place of the dump and record folder that could
    // not be made.
    QVERIFY(runs.first().dumpPath.isEmpty());
    QVERIFY(runs.first().recordFolder.isEmpty());
}

void StationRecorderTest::faultWarnsOnceAndNeverStopsTheRecords_data()
{
    QTest::addColumn<QByteArray>("fileContent");
    QTest::addColumn<bool>("folderIsAFile");
    // 33 bytes of text repeated 200 times gives 6600 bytes that are not a database.
    QTest::newRow("corrupted file") << QByteArray("this is not a database, only text", 33).repeated(200) << false;
    // The Records folder is replaced by a file, so the database folder cannot be made.
    QTest::newRow("folder cannot be made") << QByteArray() << true;
}

void StationRecorderTest::faultWarnsOnceAndNeverStopsTheRecords()
{
    QFETCH(QByteArray, fileContent);
    QFETCH(bool, folderIsAFile);
    // The folder is made first so that the corrupted file can be written at the database path.
    QDir().mkpath(path(QStringLiteral("program/Records")));
    if (folderIsAFile)
        QDir(path(QStringLiteral("program/Records"))).removeRecursively();
    QFile file(folderIsAFile ? path(QStringLiteral("program/Records")) : databasePath());
    // Both the open and a full write are checked, so the fault in place is the intended one.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(fileContent) == fileContent.size());
    file.close();

    // The database fault is present before the recorder is built, so any warning comes from its
    // own attempts.
    StationRecorder recorder(databasePath(), [this](const QString& text) { m_warnings << text; });
    MessageLoggerModel logger;
    logger.setRecorder(&recorder);
    // Three cells in turn: the warning must not repeat for each of them.
    for (int cell = 0; cell < 3; ++cell) {
        sendFailedDownload(logger, cell, {"TestStation=DOWNLOAD"});
        logger.WriteRecords(cell, QStringLiteral("T98"), ResultFailed);
    }

    // One warning in total across three failed rows, and it names the database path.
    QCOMPARE(m_warnings.size(), 1);
    QVERIFY2(m_warnings.first().contains(databasePath()), qPrintable(m_warnings.first()));
    // Each of the three cells still gets its record folder on E.
    QCOMPARE(QDir(path(QStringLiteral("e/TestRecord"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 3);
    // And each gets its screen dump in the date folder under the program directory.
    QCOMPARE(QDir(path(QStringLiteral("program/DownloadScrrenDump/2014-03-03"))).entryList(QDir::Files).size(), 3);
    QVERIFY(m_messageBoxes.texts().isEmpty());
    // When the corrupted file is present, it must be left byte for byte as it was.
    if (!folderIsAFile) {
        QFile kept(databasePath());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), fileContent); // a damaged file is left for someone to look at
    }
}

// Another program holding the write lock makes the rows of that time wait for
// nobody: one warning, and the next row after the lock is gone is stored.
void StationRecorderTest::lockedFileWarnsOnceAndRecoversWhenFreed()
{
    // The recorder opens the same database that the second connection below locks.
    StationRecorder recorder(databasePath(), [this](const QString& text) { m_warnings << text; });
    // A first row goes in before the lock, so the database exists and its file can be opened by
    // the second connection.
    QVERIFY(recorder.record(SampleRun(QStringLiteral("FIRST"), 100)));
    {
        StationDatabase other(databasePath());
        // std::nullopt means the write open succeeded.
        QCOMPARE(other.open(StationDatabase::Access::Write), std::nullopt);
        QSqlQuery lock(other.connection());
        // BEGIN EXCLUSIVE holds the database's write lock until the rollback.
        QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        // While the lock is held, record returns false instead of waiting.
        QVERIFY(!recorder.record(SampleRun(QStringLiteral("LOCKED1"), 101)));
        QVERIFY(!recorder.record(SampleRun(QStringLiteral("LOCKED2"), 102)));
        // Two failed rows, one warning.
        QCOMPARE(m_warnings.size(), 1);
        // Rolling back releases the lock before the next row.
        QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
    }
    // The first row after the lock is gone is stored without any new setup.
    QVERIFY(recorder.record(SampleRun(QStringLiteral("AFTER"), 103)));
    // The rows from before and after the lock are both found; no check is made for the locked
    // ones.
    QCOMPARE(storedRuns(QStringLiteral("FIRST")).size(), 1);
    QCOMPARE(storedRuns(QStringLiteral("AFTER")).size(), 1);
    // Recovery adds no second warning.
    QCOMPARE(m_warnings.size(), 1);
}

// Runs the tests under a QCoreApplication; the moc include below is needed because the class with
// Q_OBJECT is declared in this .cpp.
QTEST_GUILESS_MAIN(StationRecorderTest)
#include "StationRecorderTest.moc"
