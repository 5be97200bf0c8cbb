/*
 * Tests StationDatabase on a SQLite file at Records/station.sqlite in a fresh temporary folder:
 * how it is created, upgraded, refused and opened for reading. It also tests StationQueries'
 * summary, hourly and findSerial over runs written with insert. openForWriting keeps the open
 * database in m_database, so its connection outlives the call. It only warns about an open error,
 * and each test checks the result itself. Sample times are built around kHour, which lies on an
 * hour boundary, so runs can be placed exactly on the edges of the hourly periods.
 */
#include "records/StationDatabase.h"
#include "records/StationQueries.h"
#include "records/StationSchema.h"
#include "tests/records/StationRunSamples.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// 2023-11-14 22:00:00 UTC, on the hour.
constexpr std::int64_t kHour = 1'700'000'000 - 1'700'000'000 % 3600;

QVariant pragma(QSqlDatabase& database, const QString& name)
{
    QSqlQuery query(database);
    return query.exec(QStringLiteral("PRAGMA ") + name) && query.next() ? query.value(0) : QVariant();
}

} // namespace

class StationDatabaseTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void newFileIsWalAtTheCurrentVersion();
    void oldFileIsUpgradedInPlaceAndKeepsItsData();
    void fileOfANewerProgramIsLeftAlone();
    void valuesAreStoredAsTheyAre_data();
    void valuesAreStoredAsTheyAre();
    void summaryCountsEachCellSinceATime();
    void hourlyGivesEveryHourWithPassedAndFailed();
    void findListsAUnitsRunsNewestFirst();
    void readingNeedsAnExistingFile();

private:
    // The Records folder does not exist beforehand; opening for writing has to create it.
    QString databasePath() const { return m_dir->filePath(QStringLiteral("Records/station.sqlite")); }
    StationDatabase& openForWriting();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<StationDatabase> m_database;
};

void StationDatabaseTest::init()
{
    // The database is released before the folder is replaced, so its file is closed before the
    // folder is deleted.
    m_database.reset();
    m_dir = std::make_unique<QTemporaryDir>();
}

StationDatabase& StationDatabaseTest::openForWriting()
{
    m_database = std::make_unique<StationDatabase>(databasePath());
    const std::optional<QString> error = m_database->open(StationDatabase::Access::Write);
    if (error)
        qWarning() << *error;
    return *m_database;
}

void StationDatabaseTest::newFileIsWalAtTheCurrentVersion()
{
    StationDatabase& database = openForWriting();
    QVERIFY(database.isOpen());
    QCOMPARE(pragma(database.connection(), QStringLiteral("journal_mode")).toString(), QStringLiteral("wal"));
    QCOMPARE(pragma(database.connection(), QStringLiteral("user_version")).toInt(), StationSchema::currentVersion());
    QCOMPARE(pragma(database.connection(), QStringLiteral("synchronous")).toInt(), 2); // FULL
}

// A file left by a program before the runs table existed (version 0) gains the
// table; what else it held stays.
void StationDatabaseTest::oldFileIsUpgradedInPlaceAndKeepsItsData()
{
    {
        QDir().mkpath(m_dir->filePath(QStringLiteral("Records")));
        // A separate named connection, so this setup does not touch the one StationDatabase opens.
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
        raw.setDatabaseName(databasePath());
        QVERIFY(raw.open());
        QSqlQuery query(raw);
        QVERIFY(query.exec(QStringLiteral("CREATE TABLE notes (text TEXT)")));
        QVERIFY(query.exec(QStringLiteral("INSERT INTO notes VALUES ('kept')")));
        // Query and handle are released before removeDatabase, because Qt warns when a connection
        // is removed while still in use.
        query = QSqlQuery();
        raw.close();
        raw = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("old"));
    }
    StationDatabase& database = openForWriting();
    QVERIFY(database.isOpen());
    // insert returns nothing on success, so the upgraded file must accept a run.
    QVERIFY(!database.insert(SampleRun(QStringLiteral("SN1"), kHour)));
    QSqlQuery query(database.connection());
    QVERIFY(query.exec(QStringLiteral("SELECT text FROM notes")) && query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("kept"));
    QCOMPARE(pragma(database.connection(), QStringLiteral("user_version")).toInt(), StationSchema::currentVersion());
}

void StationDatabaseTest::fileOfANewerProgramIsLeftAlone()
{
    {
        StationDatabase& database = openForWriting();
        QSqlQuery query(database.connection());
        // The stored version is set above the current one, as if a newer program had written the
        // file.
        QVERIFY(query.exec(QStringLiteral("PRAGMA user_version = 99")));
    }
    // The first handle is closed before the file is opened again.
    m_database.reset();
    StationDatabase again(databasePath());
    const std::optional<QString> error = again.open(StationDatabase::Access::Write);
    QVERIFY(error);
    QVERIFY2(error->contains(u"newer"), qPrintable(*error));
    QVERIFY(!again.isOpen());
    // After a refused open, insert returns an error instead of writing.
    QVERIFY(again.insert(SampleRun(QStringLiteral("SN1"), kHour)));
}

void StationDatabaseTest::valuesAreStoredAsTheyAre_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("station");
    QTest::newRow("quotes") << QStringLiteral("DM'24\"01") << QStringLiteral("DOWNLOAD_'A'");
    QTest::newRow("semicolon and SQL") << QStringLiteral("X'); DROP TABLE runs; --") << QStringLiteral("A;B");
    QTest::newRow("Chinese") << QStringLiteral("序列号0042") << QStringLiteral("下载工位_一");
    // %, _ and backslash are LIKE's special characters, so findSerial has to compare the text
    // exactly.
    QTest::newRow("emoji and control") << QStringLiteral("SN\t😀\n") << QStringLiteral("%_\\");
}

void StationDatabaseTest::valuesAreStoredAsTheyAre()
{
    QFETCH(QString, serial);
    QFETCH(QString, station);
    StationDatabase& database = openForWriting();
    FinishedRun run = SampleRun(serial, kHour, RunResult::Failed, 3);
    run.station = station;
    // The failure text joins both values, so it is checked with the same characters.
    run.failureText = serial + station;
    QCOMPARE(database.insert(run), std::nullopt);

    StationQueries queries(database.connection());
    const std::optional<QList<FinishedRun>> found = queries.findSerial(serial);
    QVERIFY2(found, qPrintable(queries.lastError()));
    QCOMPARE(found->size(), 1);
    QVERIFY(SameRun(found->first(), run));
}

void StationDatabaseTest::summaryCountsEachCellSinceATime()
{
    StationDatabase& database = openForWriting();
    // A is 10 s before the period and left out; B, at exactly kHour, is counted, so the start is
    // inclusive. That leaves 5 units: 2 passed, 2 failed and 1 cut off, for a yield of 2 / 5 =
    // 0.4.
    const FinishedRun runs[] = {
        SampleRun("A", kHour - 10, RunResult::Failed, 0), // before the period
        SampleRun("B", kHour, RunResult::Passed, 0),      SampleRun("C", kHour + 5, RunResult::Failed, 0),
        SampleRun("D", kHour + 9, RunResult::Passed, 2),  SampleRun("E", kHour + 60, RunResult::CutOff, 2),
        SampleRun("F", kHour + 90, RunResult::Failed, 7),
    };
    for (const FinishedRun& run : runs)
        QCOMPARE(database.insert(run), std::nullopt);

    const std::optional<StationSummary> summary = StationQueries(database.connection()).summary(kHour);
    QVERIFY(summary);
    QCOMPARE(summary->total.units, 5);
    QCOMPARE(summary->total.passed, 2);
    QCOMPARE(summary->total.failed, 2);
    QCOMPARE(summary->total.cutOff, 1);
    QCOMPARE(summary->total.yield(), 0.4);
    QCOMPARE(summary->cells.size(), 3);
    // Cells come in ascending order, 0, 2 and 7, and each gets its own counts.
    QCOMPARE(summary->cells[0].cell, 0);
    QCOMPARE(summary->cells[0].counts.failed, 1);
    QCOMPARE(summary->cells[1].cell, 2);
    QCOMPARE(summary->cells[1].counts.cutOff, 1);
    QCOMPARE(summary->cells[2].cell, 7);
    QCOMPARE(summary->cells[2].counts.failed, 1);
}

void StationDatabaseTest::hourlyGivesEveryHourWithPassedAndFailed()
{
    StationDatabase& database = openForWriting();
    // Hour 0 holds B (passed) and C at its last second (failed); hour 1 is empty; hour 2 holds D
    // (cut off) and E (passed). A lies before the first hour and F after the third, so neither is
    // counted.
    const FinishedRun runs[] = {
        SampleRun("A", kHour - 1, RunResult::Passed),      SampleRun("B", kHour, RunResult::Passed),
        SampleRun("C", kHour + 3599, RunResult::Failed),   SampleRun("D", kHour + 2 * 3600, RunResult::CutOff),
        SampleRun("E", kHour + 2 * 3600 + 1, RunResult::Passed), SampleRun("F", kHour + 3 * 3600, RunResult::Passed),
    };
    for (const FinishedRun& run : runs)
        QCOMPARE(database.insert(run), std::nullopt);

    const std::optional<QList<HourCounts>> hours = StationQueries(database.connection()).hourly(kHour, 3);
    QVERIFY(hours);
    QCOMPARE(hours->size(), 3);
    QCOMPARE(hours->at(0).hourStart, kHour);
    QCOMPARE(hours->at(0).passed, 1);
    QCOMPARE(hours->at(0).failed, 1);
    QCOMPARE(hours->at(1).hourStart, kHour + 3600);
    // An hour with no runs is still listed, with zero counts.
    QCOMPARE(hours->at(1).passed + hours->at(1).failed, 0);
    QCOMPARE(hours->at(2).passed, 1);
    QCOMPARE(hours->at(2).failed, 1); // a cut-off phone did not pass
}

void StationDatabaseTest::findListsAUnitsRunsNewestFirst()
{
    StationDatabase& database = openForWriting();
    const FinishedRun first = SampleRun("DM240100", kHour, RunResult::Failed);
    const FinishedRun other = SampleRun("DM240101", kHour + 5);
    const FinishedRun second = SampleRun("DM240100", kHour + 600);
    for (const FinishedRun& run : {first, other, second})
        QCOMPARE(database.insert(run), std::nullopt);

    const std::optional<QList<FinishedRun>> found = StationQueries(database.connection()).findSerial("DM240100");
    QVERIFY(found);
    QCOMPARE(found->size(), 2);
    QVERIFY(SameRun(found->at(0), second));
    QVERIFY(SameRun(found->at(1), first));
    // A prefix of a serial finds nothing, so the match is exact.
    QVERIFY(StationQueries(database.connection()).findSerial("DM2401")->isEmpty());
}

void StationDatabaseTest::readingNeedsAnExistingFile()
{
    StationDatabase reader(databasePath());
    // Opening for reading a file that does not exist fails, and it does not create the file.
    const std::optional<QString> error = reader.open(StationDatabase::Access::Read);
    QVERIFY(error);
    QVERIFY(!QFile::exists(databasePath()));

    openForWriting();
    QCOMPARE(m_database->insert(SampleRun("SN", kHour)), std::nullopt);
    StationDatabase again(databasePath());
    QCOMPARE(again.open(StationDatabase::Access::Read), std::nullopt);
    // Summary from time 0 counts every run, so the reader sees the one run the writer inserted.
    QCOMPARE(StationQueries(again.connection()).summary(0)->total.units, 1);
}

QTEST_GUILESS_MAIN(StationDatabaseTest)
#include "StationDatabaseTest.moc"
