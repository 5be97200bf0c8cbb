/*
 * Runs the zarv_records program as a child process against a SQLite file that each test fills
 * through StationDatabase, and checks its text, JSON and CSV output and its failure exits. init
 * gives every test a fresh temporary folder and database path. seed writes five runs there, one
 * before local midnight and four after, which the summary, find and export tests then query. tool
 * hands the path to the program through the ZARV_RECORDS_DB environment variable and gathers the
 * exit status and both output streams into a ToolRun. The failure cases share one data table and
 * all expect status 2, a prefixed reason on standard error and nothing on standard output.
 */
#include "records/StationDatabase.h"
#include "tests/records/StationRunSamples.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One finished run of the program: status is its exit code, or -1 when it crashed or did not
// finish in time; out and err hold everything it wrote to standard output and standard error.
struct ToolRun {
    int status;
    QByteArray out;
    QByteArray err;
};

// Local midnight of the day the test process starts, in seconds since the epoch; seed places runs
// relative to it so that "--since today" separates the one earlier run from the rest.
const std::int64_t kToday = QDateTime(QDate::currentDate(), QTime(0, 0)).toSecsSinceEpoch();

} // namespace

// zarv_records run as the operator runs it, on a file this test fills.
class RecordsToolTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void summaryCountsTheStation();
    void summaryAsJson();
    void findGivesAUnitsRunsAsStored();
    void exportWritesEveryRunAsCsv();
    void failuresExitWithTwoAndAReason_data();
    void failuresExitWithTwoAndAReason();

private:
    // An empty database argument means the file init chose for this test.
    ToolRun tool(const QStringList& arguments, const QString& database = {}) const;
    void seed();

    // Held by pointer so that init can replace it, which removes the previous test's folder and
    // file with it.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_database;
};

void RecordsToolTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_database = m_dir->filePath(QStringLiteral("station.sqlite"));
}

ToolRun RecordsToolTest::tool(const QStringList& arguments, const QString& database) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Every failure case leaves database empty, so a missing or corrupt file at m_database is what
    // the program sees.
    environment.insert(QStringLiteral("ZARV_RECORDS_DB"), database.isEmpty() ? m_database : database);
    process.setProcessEnvironment(environment);
    // ZARV_PROGRAM_DIR is joined to the name as adjacent string literals at compile time, so it
    // must be a literal that ends with a separator.
    process.start(QStringLiteral(ZARV_PROGRAM_DIR "zarv_records"), arguments);
    // A hang costs at most 60 seconds and comes back as status -1 with a fixed error text instead
    // of blocking the whole suite.
    if (!process.waitForFinished(60000))
        return {-1, {}, "did not finish"};
    // A crash maps to -1, so it can never pass as an expected status such as 0 or 2.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

void RecordsToolTest::seed()
{
    StationDatabase database(m_database);
    QCOMPARE(database.open(StationDatabase::Access::Write), std::nullopt);
    // Since midnight there are four runs: cell 1 has DM240100 failed then passed, and cell 4 has
    // DM240101 passed and the odd serial cut off. That serial mixes CJK text with SQL quote and
    // comment characters, so the program must store and find it as plain text. OLD falls an hour
    // before midnight and counts only without --since.
    const FinishedRun runs[] = {
        SampleRun("OLD", kToday - 3600, RunResult::Failed, 1),
        SampleRun("DM240100", kToday + 60, RunResult::Failed, 1),
        SampleRun("DM240100", kToday + 600, RunResult::Passed, 1),
        SampleRun("DM240101", kToday + 700, RunResult::Passed, 4),
        SampleRun("序列'; --", kToday + 800, RunResult::CutOff, 4),
    };
    // A failed insert is recorded as a test failure before the program ever runs.
    for (const FinishedRun& run : runs)
        QCOMPARE(database.insert(run), std::nullopt);
}

void RecordsToolTest::summaryCountsTheStation()
{
    seed();
    const ToolRun run = tool({"summary", "--since", "today"});
    QCOMPARE(run.status, 0);
    const QString text = QString::fromUtf8(run.out);
    // Units count runs, not distinct serials: four runs since midnight, two passed, so the yield
    // is 2 / 4 = 50.0%.
    QVERIFY2(text.contains(u"units   4\npassed  2\nfailed  1\ncut off 1\nyield   50.0%\n"), run.out);
    // Cell 1: DM240100's two runs, one passed and one failed, giving 50.0%.
    QVERIFY2(text.contains(u"   1      2       1       1        0  50.0%"), run.out);
    // Cell 4: one pass and one cut-off; the cut-off run is not a pass, so it is again 1 / 2 =
    // 50.0%.
    QVERIFY2(text.contains(u"   4      2       1       0        1  50.0%"), run.out);

    // With no --since, the OLD run is counted too, so units rise from 4 to 5.
    const ToolRun all = tool({"summary"});
    QCOMPARE(all.status, 0);
    QVERIFY2(all.out.startsWith("units   5\n"), all.out);
}

void RecordsToolTest::summaryAsJson()
{
    seed();
    // The same period as "today", given as an ISO date.
    const ToolRun run = tool({"summary", "--json", "--since", QDate::currentDate().toString(Qt::ISODate)});
    QCOMPARE(run.status, 0);
    const QJsonObject summary = QJsonDocument::fromJson(run.out).object();
    QCOMPARE(summary.value("units").toInt(), 4);
    QCOMPARE(summary.value("passed").toInt(), 2);
    QCOMPARE(summary.value("failed").toInt(), 1);
    QCOMPARE(summary.value("cut_off").toInt(), 1);
    // In JSON the yield is a fraction, 2 / 4 = 0.5, not the percentage the text form prints.
    QCOMPARE(summary.value("yield").toDouble(), 0.5);
    const QJsonArray cells = summary.value("cells").toArray();
    // Only cells 1 and 4 have runs since midnight, and they are expected in ascending cell order.
    QCOMPARE(cells.size(), 2);
    QCOMPARE(cells[0].toObject().value("cell").toInt(), 1);
    QCOMPARE(cells[0].toObject().value("failed").toInt(), 1);
    QCOMPARE(cells[1].toObject().value("cell").toInt(), 4);
}

void RecordsToolTest::findGivesAUnitsRunsAsStored()
{
    seed();
    // The serial goes to the program as one argument, with no shell in between, so the match is on
    // the stored text exactly.
    const ToolRun run = tool({"find", "序列'; --", "--json"});
    QCOMPARE(run.status, 0);
    const QJsonArray runs = QJsonDocument::fromJson(run.out).array();
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].toObject().value("serial_number").toString(), QStringLiteral("序列'; --"));
    // The JSON result for a cut-off run is the words "cut off", with a space.
    QCOMPARE(runs[0].toObject().value("result").toString(), QStringLiteral("cut off"));
    QCOMPARE(runs[0].toObject().value("cell").toInt(), 4);

    const ToolRun text = tool({"find", "DM240100"});
    QCOMPARE(text.status, 0);
    const QList<QByteArray> lines = text.out.split('\n');
    QVERIFY2(lines.size() >= 6 && lines[0].contains("cell 1  passed") && lines[3].contains("failed  eMMC check failed"),
             text.out);
    // An unknown serial is not an error in JSON form: it prints an empty array and a newline.
    QCOMPARE(tool({"find", "NOBODY", "--json"}).out, QByteArray("[]\n"));
}

void RecordsToolTest::exportWritesEveryRunAsCsv()
{
    seed();
    {
        StationDatabase database(m_database);
        QCOMPARE(database.open(StationDatabase::Access::Write), std::nullopt);
        // A serial with a comma and quotes and a failure text with a newline, so the export has to
        // quote fields.
        FinishedRun awkward = SampleRun("Q,\"1\"", kToday + 900, RunResult::Failed, 2);
        awkward.failureText = QStringLiteral("line one\nline two");
        QCOMPARE(database.insert(awkward), std::nullopt);
    }
    const QString csv = m_dir->filePath(QStringLiteral("out.csv"));
    const ToolRun run = tool({"export", "--csv", csv, "--since", "today"});
    QCOMPARE(run.status, 0);
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(file.readAll());
    QVERIFY(content.startsWith(u"id,station,cell,usb_address,model,package_path,package_version,serial_number,role,"
                               u"started_at,finished_at,seconds_spent,result,failure_text,dump_path,record_folder\r\n"));
    // The failure text's own line break is a bare \n, so it does not add to this count of CRLF row
    // ends.
    QCOMPARE(content.count(QStringLiteral("\r\n")), 6); // the header and five runs since midnight
    QVERIFY(!content.contains(u"OLD"));
    // The serial is wrapped in quotes and each inner quote is doubled, so the comma stays inside
    // one field.
    QVERIFY(content.contains(u",\"Q,\"\"1\"\"\",SMT,"));
    QVERIFY(content.contains(u",failed,\"line one\nline two\","));
    // Times are written in local time without a zone, in the form yyyy-MM-ddTHH:mm:ss.
    QVERIFY(content.contains(QDateTime::fromSecsSinceEpoch(kToday + 60).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))));
}

void RecordsToolTest::failuresExitWithTwoAndAReason_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("database"); // "missing", "corrupt" or "good"
    QTest::addColumn<QString>("reason");
    QTest::newRow("no database") << QStringList{"summary"} << "missing" << "there is no database";
    QTest::newRow("unreadable") << QStringList{"summary"} << "corrupt" << "cannot read the station database";
    // A missing command, an unknown command, a malformed or absent time, a missing required value
    // and an unknown option are all expected to give the usage reason, not a database error.
    QTest::newRow("no command") << QStringList{} << "good" << "usage";
    QTest::newRow("unknown command") << QStringList{"delete"} << "good" << "usage";
    QTest::newRow("bad time") << QStringList{"summary", "--since", "yesterday-ish"} << "good" << "usage";
    QTest::newRow("time missing") << QStringList{"summary", "--since"} << "good" << "usage";
    QTest::newRow("find without serial") << QStringList{"find"} << "good" << "usage";
    QTest::newRow("unknown option") << QStringList{"find", "X", "--all"} << "good" << "usage";
    QTest::newRow("export without file") << QStringList{"export"} << "good" << "usage";
    QTest::newRow("export where no file can be") << QStringList{"export", "--csv", "/proc/no/such/out.csv"} << "good"
                                                 << "cannot write";
}

void RecordsToolTest::failuresExitWithTwoAndAReason()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, database);
    QFETCH(QString, reason);
    // Only "good" rows get a seeded file; "missing" leaves nothing at the path.
    if (database == u"good")
        seed();
    if (database == u"corrupt") {
        QFile file(m_database);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 4096 bytes of filler give the file a size but no SQLite header, so the program must fail
        // when it reads it.
        file.write(QByteArray(4096, 'x'));
    }
    const ToolRun run = tool(arguments);
    QCOMPARE(run.status, 2);
    // The reason must come after the program's name prefix, and standard output must stay empty,
    // so a caller that reads only standard output gets nothing on failure.
    QVERIFY2(run.err.startsWith("zarv_records: ") && run.err.contains(reason.toUtf8()), run.err);
    QVERIFY(run.out.isEmpty());
}

QTEST_GUILESS_MAIN(RecordsToolTest)
#include "RecordsToolTest.moc"
