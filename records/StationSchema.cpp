/*
 * Keeps the schema as an ordered list of steps whose count is the current version, stored in the
 * file's user_version. upgrade reads the version; when it differs it takes the write lock, reads
 * it again, runs every step from that version on and records the new number, all in one
 * transaction that is rolled back on any error.
 */
#include "records/StationSchema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <iterator>

namespace {

// Step n takes a file from version n to n + 1. Steps are only ever added.
const QStringList kSteps[] = {
    {
        QStringLiteral("CREATE TABLE runs ("
                       " sequence INTEGER PRIMARY KEY,"
                       " id TEXT NOT NULL UNIQUE,"
                       " station TEXT NOT NULL,"
                       " cell INTEGER NOT NULL,"
                       " usb_address TEXT NOT NULL,"
                       " model TEXT NOT NULL,"
                       " package_path TEXT NOT NULL,"
                       " package_version TEXT NOT NULL,"
                       " serial_number TEXT NOT NULL,"
                       " role TEXT NOT NULL,"
                       " started_at INTEGER NOT NULL,"
                       " finished_at INTEGER NOT NULL,"
                       " seconds_spent INTEGER NOT NULL,"
                       " result TEXT NOT NULL CHECK (result IN ('passed', 'failed', 'cut off')),"
                       " failure_text TEXT NOT NULL,"
                       " dump_path TEXT NOT NULL,"
                       " record_folder TEXT NOT NULL,"
                       " sent INTEGER NOT NULL DEFAULT 0)"),
        // Today's counts, the hourly chart and failures per cell read a time range.
        QStringLiteral("CREATE INDEX runs_by_time ON runs (finished_at, result, cell)"),
        QStringLiteral("CREATE INDEX runs_by_serial ON runs (serial_number, finished_at)"),
        // Only the rows still to be sent to the line's server.
        QStringLiteral("CREATE INDEX runs_unsent ON runs (sequence) WHERE sent = 0"),
    },
};

std::optional<QString> runSteps(QSqlQuery& query, int from)
{
    // A new file at 0 runs every step; a file already at the last version runs none but still has
    // its version written.
    for (int step = from; step < int(std::size(kSteps)); ++step) {
        for (const QString& statement : kSteps[step]) {
            if (!query.exec(statement))
                return query.lastError().text();
        }
    }
    // Written inside the same transaction as the steps, so a rolled-back upgrade keeps the old
    // number.
    if (!query.exec(QStringLiteral("PRAGMA user_version = %1").arg(std::size(kSteps))))
        return query.lastError().text();
    return std::nullopt;
}

} // namespace

int StationSchema::currentVersion()
{
    // One version per step, so the single step so far makes the current version 1.
    return int(std::size(kSteps));
}

std::optional<int> StationSchema::version(QSqlDatabase& database)
{
    QSqlQuery query(database);
    // A file that is not an SQLite database fails here; a new, empty file reads 0.
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return std::nullopt;
    return query.value(0).toInt();
}

// The version is read again under the write lock: two programs opening a new
// file at once must not both create its tables.
std::optional<QString> StationSchema::upgrade(QSqlDatabase& database)
{
    const std::optional<int> seen = version(database);
    if (!seen)
        return QStringLiteral("the file is not a readable database");
    // The common case, a file already up to date, takes no lock at all.
    if (*seen == currentVersion())
        return std::nullopt;
    QSqlQuery query(database);
    // BEGIN IMMEDIATE takes the write lock at once, so a second program opening the same new file
    // waits or fails here instead of also creating the tables.
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return query.lastError().text();
    const std::optional<int> found = version(database);
    std::optional<QString> error;
    if (!found)
        error = QStringLiteral("the file is not a readable database");
    else if (*found > currentVersion())
        error = QStringLiteral("the file was made by a newer program (version %1)").arg(*found);
    else
        error = runSteps(query, *found);
    // Any error rolls back, so a step that half ran leaves no partial tables and no new version
    // number.
    query.exec(error ? QStringLiteral("ROLLBACK") : QStringLiteral("COMMIT"));
    // The COMMIT's own failure is checked only when the steps succeeded; a step error is returned
    // as it was.
    if (!error && query.lastError().isValid())
        return query.lastError().text();
    return error;
}
