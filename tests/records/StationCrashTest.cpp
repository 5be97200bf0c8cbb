/*
 * Starts station_writer_child on a fresh database and reads the run ids it prints, one per line.
 * Once 200 are seen, it kills the writer with SIGKILL, then reopens the file with StationDatabase.
 * The reopened file must pass SQLite's integrity check and hold every id the writer printed.
 */
#include "records/StationDatabase.h"
#include "records/StationQueries.h"

#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// A station killed while it writes rows leaves a file that opens, passes SQLite's
// own check and holds every row it had reported as committed.
class StationCrashTest : public QObject {
    Q_OBJECT

private slots:
    void killedWriterLosesNoCommittedRow();
};

void StationCrashTest::killedWriterLosesNoCommittedRow()
{
    QTemporaryDir dir;
    const QString databasePath = dir.filePath(QStringLiteral("station.sqlite"));
    QProcess writer;
    writer.setProgram(QStringLiteral(ZARV_TEST_BIN_DIR "station_writer_child"));
    writer.setArguments({databasePath});
    writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    writer.start();
    QVERIFY(writer.waitForStarted());

    QSet<QString> committed;
    QByteArray pending;
    // Output arrives in chunks of any size; only lines ended by '\n' are taken, and an unfinished
    // tail waits in pending for the next read.
    while (committed.size() < 200) {
        QVERIFY2(writer.waitForReadyRead(30000), "the writer stopped reporting rows");
        pending += writer.readAllStandardOutput();
        const qsizetype end = pending.lastIndexOf('\n');
        for (const QByteArray& id : pending.left(end).split('\n'))
            committed.insert(QString::fromLatin1(id));
        pending = pending.mid(end + 1);
    }
    ::kill(pid_t(writer.processId()), SIGKILL);
    QVERIFY(writer.waitForFinished(30000));
    QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
    // What the writer reported after our last read is committed too.
    pending += writer.readAllStandardOutput();
    for (const QByteArray& id : pending.split('\n')) {
        if (id.size() == 36)
            committed.insert(QString::fromLatin1(id));
    }

    StationDatabase database(databasePath);
    QCOMPARE(database.open(StationDatabase::Access::Write), std::nullopt);
    QSqlQuery check(database.connection());
    // integrity_check returns the single row "ok" when the file is sound.
    QVERIFY(check.exec(QStringLiteral("PRAGMA integrity_check")) && check.next());
    QCOMPARE(check.value(0).toString(), QStringLiteral("ok"));
    QSet<QString> stored;
    // Collects the id of every run stored in the reopened file.
    QVERIFY(StationQueries(database.connection()).forEachRun(0, [&](const FinishedRun& run) {
        stored.insert(run.id);
        return true;
    }));
    // Empty lines from the split give empty ids, which are no run.
    committed.remove(QString());
    QVERIFY(stored.size() >= committed.size());
    // The file may hold more than was printed, since rows committed before the kill may not have
    // been reported yet.
    QVERIFY(stored.contains(committed));
}

QTEST_GUILESS_MAIN(StationCrashTest)
#include "StationCrashTest.moc"
