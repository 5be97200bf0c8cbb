/*
 * Runs station-side recording and forwarding against a real PostgreSQL server, which
 * PostgresServer creates once for the whole test case. Each test records runs into a fresh station
 * database file through StationRecorder and lets RecordsForwarding copy them to the server. It
 * then polls two views until they agree. serverCount and serverIds read the server's runs table
 * through the LineServer opened in init, while unsentCount and localIds reopen the station
 * database for reading. init empties the server table before every test, and the QTRY macros wait
 * because rows arrive after record returns, not during it.
 */
#include "records/LineServer.h"
#include "records/RecordsForwarder.h"
#include "records/RecordsForwarding.h"
#include "records/RunRow.h"
#include "records/StationDatabase.h"
#include "records/StationRecorder.h"
#include "tests/records/PostgresServer.h"
#include "tests/records/StationRunSamples.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Sixty seconds is the limit that every polling check and signal wait here uses for rows to move.
constexpr int kArrivalTimeout = 60000;

} // namespace

// Rows sent from stations to a real PostgreSQL server the test runs itself.
class LineServerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void rowsArriveAsTheyAreAndAreMarkedSent();
    void serverStoppedAndStartedLosesAndDuplicatesNothing();
    void rowOnTheServerButNotMarkedIsNotStoredTwice();
    void twoStationsAtOnceAndTheLineSummary();
    void badCredentialsKeepTheRowsAndWarnOnce();

private:
    // Each name gets one file in the test's own temporary folder; "a" and "b" give two stations
    // separate databases.
    QString databasePath(const QString& name) const { return m_dir->filePath(name + QStringLiteral(".sqlite")); }
    // Returns -1 instead of failing when the server can't be read, so QTRY comparisons keep
    // polling rather than aborting.
    qlonglong serverCount(const QString& where = QStringLiteral("TRUE"));
    qlonglong unsentCount(const QString& path);
    QStringList localIds(const QString& path);
    QStringList serverIds();

    PostgresServer m_server;
    // It is recreated in init for each test, so a connection closed by an earlier test does not
    // carry over.
    std::unique_ptr<LineServer> m_reader;
    // It is also recreated per test, so every test starts with station databases that don't exist
    // yet.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void LineServerTest::initTestCase()
{
    // An empty folder means the server programs weren't found, so the whole test case is skipped
    // instead of failed.
    if (PostgresServer::programFolder().isEmpty())
        QSKIP("initdb and pg_ctl are not installed (Debian package postgresql)");
    const std::optional<QString> error = m_server.create();
    // create returns an error text or nothing; value_or gives QVERIFY2 a string in both cases.
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
}

void LineServerTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_reader = std::make_unique<LineServer>(m_server.url());
    const std::optional<QString> error = m_reader->open();
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    QSqlQuery query(m_reader->connection());
    // TRUNCATE drops the rows from earlier tests but keeps the table, so every count below starts
    // from zero.
    QVERIFY2(query.exec(QStringLiteral("TRUNCATE runs")), qPrintable(query.lastError().text()));
}

qlonglong LineServerTest::serverCount(const QString& where)
{
    // open returns an error when it fails, so a true value here means the reconnect failed; this
    // is how counting resumes after the server restarts.
    if (!m_reader->isOpen() && m_reader->open())
        return -1;
    QSqlQuery query(m_reader->connection());
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM runs WHERE ") + where) || !query.next()) {
        // Closing after a failed query makes the next call reopen, which a server that was stopped
        // and started again needs.
        m_reader->close();
        return -1;
    }
    return query.value(0).toLongLong();
}

QStringList LineServerTest::serverIds()
{
    QSqlQuery query(m_reader->connection());
    QStringList ids;
    if (query.exec(QStringLiteral("SELECT id FROM runs ORDER BY id"))) {
        while (query.next())
            ids << query.value(0).toString();
    }
    return ids;
}

qlonglong LineServerTest::unsentCount(const QString& path)
{
    StationDatabase database(path);
    // Here too, a true result from open is an error; -1 tells the poller the file couldn't be read
    // yet.
    if (database.open(StationDatabase::Access::Read))
        return -1;
    QSqlQuery query(database.connection());
    return query.exec(QStringLiteral("SELECT COUNT(*) FROM runs WHERE sent = 0")) && query.next()
        ? query.value(0).toLongLong()
        : -1;
}

QStringList LineServerTest::localIds(const QString& path)
{
    StationDatabase database(path);
    // A database that can't be read gives an empty list, which won't match a server that holds
    // rows.
    if (database.open(StationDatabase::Access::Read))
        return {};
    QSqlQuery query(database.connection());
    QStringList ids;
    if (query.exec(QStringLiteral("SELECT id FROM runs ORDER BY id"))) {
        while (query.next())
            ids << query.value(0).toString();
    }
    return ids;
}

void LineServerTest::rowsArriveAsTheyAreAndAreMarkedSent()
{
    const QString path = databasePath(QStringLiteral("a"));
    StationRecorder recorder(path);
    // Quotes, a statement separator and non-Latin text in the id and station check that values
    // travel as bound data and come back unchanged.
    FinishedRun odd = SampleRun(QStringLiteral("序列'; DROP TABLE runs; --"), 1'700'000'000, RunResult::CutOff, 7);
    odd.station = QStringLiteral("工位 \"A\";1");
    QVERIFY(recorder.record(odd));
    // Forwarding starts after one run is already stored, so a row waiting from before it began
    // must be sent along with those recorded later.
    RecordsForwarding forwarding(path, m_server.url(), &recorder);
    QVERIFY(recorder.record(SampleRun("B", 1'700'000'100)));
    QVERIFY(recorder.record(SampleRun("C", 1'700'000'200)));

    QTRY_COMPARE_WITH_TIMEOUT(serverCount(), 3, kArrivalTimeout);
    // Reaching the server is not enough: each local row must also be marked sent.
    QTRY_COMPARE_WITH_TIMEOUT(unsentCount(path), 0, kArrivalTimeout);
    QSqlQuery query(m_reader->connection());
    query.prepare(QStringLiteral("SELECT %1 FROM runs WHERE id = ?").arg(RunRow::columnList()));
    query.addBindValue(odd.id);
    QVERIFY(query.exec() && query.next());
    // The row is read back with the same column list RunRow writes, and every field is compared
    // with the original.
    QVERIFY(SameRun(RunRow::read(query), odd));
}

void LineServerTest::serverStoppedAndStartedLosesAndDuplicatesNothing()
{
    const QString path = databasePath(QStringLiteral("a"));
    StationRecorder recorder(path);
    RecordsForwarding forwarding(path, m_server.url(), &recorder);
    // The spies attach before any record, so neither a fault nor a recovery signal can be missed.
    QSignalSpy faults(forwarding.forwarder(), &RecordsForwarder::serverFault);
    QSignalSpy back(forwarding.forwarder(), &RecordsForwarder::serverBack);
    for (int i = 0; i < 5; ++i)
        QVERIFY(recorder.record(SampleRun(QStringLiteral("BEFORE%1").arg(i), 1'700'000'000 + i)));
    QTRY_COMPARE_WITH_TIMEOUT(serverCount(), 5, kArrivalTimeout);

    // The reader's connection is closed before the stop; serverCount reconnects on its next call.
    m_reader->close();
    QCOMPARE(m_server.stop(), std::nullopt);
    for (int i = 0; i < 5; ++i)
        QVERIFY(recorder.record(SampleRun(QStringLiteral("DURING%1").arg(i), 1'700'001'000 + i)));
    // The fault may already have been signalled, so the count is checked before waiting.
    QVERIFY(faults.count() > 0 || faults.wait(kArrivalTimeout));
    // All five runs made while the server was down stay unsent in the station database.
    QCOMPARE(unsentCount(path), 5);

    QCOMPARE(m_server.start(), std::nullopt);
    // One more run after the restart: 5 before, 5 during and this one make the 11 expected.
    QVERIFY(recorder.record(SampleRun(QStringLiteral("AFTER"), 1'700'002'000)));
    QTRY_COMPARE_WITH_TIMEOUT(unsentCount(path), 0, kArrivalTimeout);
    QCOMPARE(serverCount(), 11);
    // The same ids on both sides, in order, show that nothing was lost or stored twice.
    QCOMPARE(serverIds(), localIds(path));
    // The whole outage gives exactly one fault, even though every send failed while the server was
    // down.
    QCOMPARE(faults.count(), 1);
    // serverBack may still be pending once the rows are all marked, so it is polled.
    QTRY_COMPARE(back.count(), 1);
}

// The server took a batch, then the connection broke before the station could
// mark it: the batch is sent again and the server keeps one of each.
void LineServerTest::rowOnTheServerButNotMarkedIsNotStoredTwice()
{
    const QString path = databasePath(QStringLiteral("a"));
    StationRecorder recorder(path);
    const FinishedRun first = SampleRun("FIRST", 1'700'000'000);
    QVERIFY(recorder.record(first));
    QVERIFY(recorder.record(SampleRun("SECOND", 1'700'000'001)));
    // FIRST is put on the server directly, as if an earlier batch had reached it before the
    // station could mark it sent.
    QSqlQuery insert(m_reader->connection());
    insert.prepare(QStringLiteral("INSERT INTO runs (%1) VALUES %2").arg(RunRow::columnList(), RunRow::placeholders()));
    RunRow::bind(insert, first);
    QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));

    RecordsForwarding forwarding(path, m_server.url(), &recorder);
    QTRY_COMPARE_WITH_TIMEOUT(unsentCount(path), 0, kArrivalTimeout);
    // Two rows, not three: sending FIRST again must not create a duplicate on the server.
    QCOMPARE(serverCount(), 2);
    QCOMPARE(serverIds(), localIds(path));
}

void LineServerTest::twoStationsAtOnceAndTheLineSummary()
{
    const QString pathA = databasePath(QStringLiteral("a"));
    const QString pathB = databasePath(QStringLiteral("b"));
    StationRecorder stationA(pathA);
    StationRecorder stationB(pathB);
    RecordsForwarding forwardingA(pathA, m_server.url(), &stationA);
    RecordsForwarding forwardingB(pathB, m_server.url(), &stationB);
    // Forty runs per station. B fails when i is a multiple of four (0, 4, …, 36), which is 10
    // failures, and A always passes, so the line totals 80 units and 10 failed.
    for (int i = 0; i < 40; ++i) {
        FinishedRun a = SampleRun(QStringLiteral("A%1").arg(i), 1'700'000'000 + i, RunResult::Passed, i % 8);
        a.station = QStringLiteral("STATION_A");
        FinishedRun b = SampleRun(QStringLiteral("B%1").arg(i), 1'700'000'000 + i,
                                  i % 4 == 0 ? RunResult::Failed : RunResult::Passed, i % 8);
        b.station = QStringLiteral("STATION_B");
        QVERIFY(stationA.record(a));
        QVERIFY(stationB.record(b));
    }
    QTRY_COMPARE_WITH_TIMEOUT(serverCount(), 80, kArrivalTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(unsentCount(pathA) + unsentCount(pathB), 0, kArrivalTimeout);
    // The station filter is raw SQL that serverCount appends to its WHERE clause.
    QCOMPARE(serverCount(QStringLiteral("station = 'STATION_A'")), 40);
    QCOMPARE(serverCount(QStringLiteral("station = 'STATION_B'")), 40);

    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The tool gets the server and a station database through environment variables;
    // --all-stations asks for the whole line.
    environment.insert(QStringLiteral("ZARV_RECORDS_URL"), m_server.url());
    environment.insert(QStringLiteral("ZARV_RECORDS_DB"), pathA);
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(ZARV_PROGRAM_DIR "zarv_records"), {"summary", "--all-stations", "--json"});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 0);
    const QJsonObject line = QJsonDocument::fromJson(tool.readAllStandardOutput()).object();
    QCOMPARE(line.value("units").toInt(), 80);
    QCOMPARE(line.value("failed").toInt(), 10);

    // With a wrong password the tool must exit with code 2 and say on standard error that the
    // server can't be read.
    environment.insert(QStringLiteral("ZARV_RECORDS_URL"), m_server.url(QStringLiteral("wrong")));
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(ZARV_PROGRAM_DIR "zarv_records"), {"summary", "--all-stations"});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 2);
    QVERIFY(tool.readAllStandardError().contains("cannot read the line's server"));
}

void LineServerTest::badCredentialsKeepTheRowsAndWarnOnce()
{
    const QString path = databasePath(QStringLiteral("a"));
    StationRecorder recorder(path);
    const QString wrong = QStringLiteral("not-the-password");
    // The forwarder gets a URL with a wrong password, so every send is refused at authentication.
    RecordsForwarding forwarding(path, m_server.url(wrong), &recorder);
    QSignalSpy faults(forwarding.forwarder(), &RecordsForwarder::serverFault);
    QVERIFY(recorder.record(SampleRun("A", 1'700'000'000)));
    QVERIFY(recorder.record(SampleRun("B", 1'700'000'001)));
    QVERIFY(faults.count() > 0 || faults.wait(kArrivalTimeout));
    // The first argument of the first fault signal is the reason text.
    const QString reason = faults.first().first().toString();
    QVERIFY2(reason.contains(u"password authentication failed"), qPrintable(reason));
    // The reason must not echo the password taken from the URL.
    QVERIFY(!reason.contains(wrong));
    // A run recorded after the fault still stays local. All three are unsent, the server holds
    // none, and there is still only one warning.
    QVERIFY(recorder.record(SampleRun("C", 1'700'000'002)));
    QCOMPARE(unsentCount(path), 3);
    QCOMPARE(serverCount(), 0);
    QCOMPARE(faults.count(), 1);
}

QTEST_GUILESS_MAIN(LineServerTest)
#include "LineServerTest.moc"
