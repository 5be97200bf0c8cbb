/*
 * Wraps one Qt SQL connection per object, under a name of its own. open checks the driver, creates
 * the folder when writing, sets the busy timeout and read-only options and opens the file. When
 * writing it also switches to WAL with full sync and upgrades the schema; in either mode it
 * refuses a file whose version differs from the program's. insert works only after a successful
 * open.
 */
#include "records/StationDatabase.h"

#include "platform/ProgramDirectory.h"
#include "records/RunRow.h"
#include "records/StationSchema.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

// A writer waits this long for another writer before the row counts as not stored.
constexpr int kBusyTimeoutMilliseconds = 500;

std::optional<QString> execute(QSqlDatabase& database, const QString& statement)
{
    QSqlQuery query(database);
    if (query.exec(statement))
        return std::nullopt;
    return query.lastError().text();
}

} // namespace

QString StationDatabase::defaultPath()
{
    // A variable that is set but empty counts as unset.
    const QString named = qEnvironmentVariable("ZARV_RECORDS_DB");
    if (!named.isEmpty())
        return named;
    return Platform::programDirectory() + QStringLiteral("Records/station.sqlite");
}

// The random suffix keeps each object's connection name distinct, since Qt keys its connections by
// name.
StationDatabase::StationDatabase(QString path)
    : m_path(std::move(path))
    , m_connectionName(QStringLiteral("station-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

StationDatabase::~StationDatabase()
{
    // The handle is dropped before removeDatabase so that no QSqlDatabase still refers to the
    // connection being removed.
    m_database.close();
    m_database = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

std::optional<QString> StationDatabase::open(Access access)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        return QStringLiteral("the SQLite driver of Qt SQL is not installed");
    // Reading never creates a file: a missing path is reported rather than opened as a new, empty
    // database.
    if (access == Access::Read && !QFileInfo(m_path).isFile())
        return QStringLiteral("there is no database at %1").arg(m_path);
    if (access == Access::Write)
        QDir().mkpath(QFileInfo(m_path).absolutePath());
    // A file that could not be opened is tried again on the same connection.
    if (!m_database.isValid())
        m_database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_database.setDatabaseName(m_path);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMilliseconds);
    // Read-only on top of the busy timeout, so a reader cannot change the file even by accident.
    if (access == Access::Read)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    m_database.setConnectOptions(options);
    if (!m_database.open())
        return m_database.lastError().text();
    // Reading skips preparation but still checks the version, so a file at an older version cannot
    // be read until a writer has upgraded it.
    std::optional<QString> error = access == Access::Write ? prepareForWriting() : std::nullopt;
    if (!error) {
        const std::optional<int> version = StationSchema::version(m_database);
        if (!version)
            error = QStringLiteral("the file is not a readable database");
        else if (*version != StationSchema::currentVersion())
            error = QStringLiteral("the file's layout is version %1, this program reads %2")
                        .arg(*version)
                        .arg(StationSchema::currentVersion());
    }
    if (error) {
        // m_open stays false on any error, so the next open starts over on this same connection.
        m_database.close();
        return error;
    }
    m_open = true;
    return std::nullopt;
}

std::optional<QString> StationDatabase::prepareForWriting()
{
    QSqlQuery query(m_database);
    if (!query.exec(QStringLiteral("PRAGMA journal_mode = WAL")) || !query.next())
        return query.lastError().text();
    const bool wal = query.value(0).toString().compare(u"wal", Qt::CaseInsensitive) == 0;
    query.finish();
    if (!wal)
        return QStringLiteral("the file cannot be put in WAL mode");
    if (std::optional<QString> error = execute(m_database, QStringLiteral("PRAGMA synchronous = FULL")))
        return error;
    return StationSchema::upgrade(m_database);
}

std::optional<QString> StationDatabase::insert(const FinishedRun& run)
{
    if (!m_open)
        return QStringLiteral("the database is not open");
    QSqlQuery query(m_database);
    // No explicit transaction: this single INSERT commits by itself when exec succeeds, which is
    // what insert's commit means.
    query.prepare(QStringLiteral("INSERT INTO runs (%1) VALUES %2").arg(RunRow::columnList(), RunRow::placeholders()));
    RunRow::bind(query, run);
    if (!query.exec())
        return query.lastError().text();
    return std::nullopt;
}
