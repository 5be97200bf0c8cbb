#include "records/LineServer.h"

#include "config/UserConfiguration.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

#include <utility>

namespace {

// A server that does not answer, or stops answering in the middle of a batch, is
// given up on after this long; the rows wait. The forwarder's thread is never held
// longer, so closing the program does not hang on a dead server.
const std::pair<QString, QString> kDefaultOptions[] = {
    {QStringLiteral("connect_timeout"), QStringLiteral("5")},
    {QStringLiteral("tcp_user_timeout"), QStringLiteral("10000")},
    {QStringLiteral("keepalives_idle"), QStringLiteral("10")},
};

const QStringList kCreateTable = {
    // Stations that start together must not both create the table.
    QStringLiteral("SELECT pg_advisory_xact_lock(7261001)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS runs ("
                   " id TEXT PRIMARY KEY,"
                   " station TEXT NOT NULL,"
                   " cell INTEGER NOT NULL,"
                   " usb_address TEXT NOT NULL,"
                   " model TEXT NOT NULL,"
                   " package_path TEXT NOT NULL,"
                   " package_version TEXT NOT NULL,"
                   " serial_number TEXT NOT NULL,"
                   " role TEXT NOT NULL,"
                   " started_at BIGINT NOT NULL,"
                   " finished_at BIGINT NOT NULL,"
                   " seconds_spent BIGINT NOT NULL,"
                   " result TEXT NOT NULL,"
                   " failure_text TEXT NOT NULL,"
                   " dump_path TEXT NOT NULL,"
                   " record_folder TEXT NOT NULL,"
                   " received_at TIMESTAMPTZ NOT NULL DEFAULT now())"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS runs_by_time ON runs (finished_at, result, cell)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS runs_by_serial ON runs (serial_number, finished_at)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS runs_by_station ON runs (station, finished_at)"),
};

QString withoutPassword(const QString& text, const QString& password)
{
    return password.isEmpty() ? text : QString(text).replace(password, QStringLiteral("***"));
}

} // namespace

QString LineServer::configuredUrl()
{
    const QString named = qEnvironmentVariable("ZARV_RECORDS_URL");
    if (!named.isEmpty())
        return named;
    UserConfiguration configuration;
    configuration.Load();
    return configuration.RecordsUrl().value_or(QString());
}

LineServer::LineServer(QString url)
    : m_url(std::move(url))
    , m_connectionName(QStringLiteral("line-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

LineServer::~LineServer()
{
    m_database.close();
    m_database = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

QString LineServer::displayUrl() const
{
    QUrl url(m_url);
    url.setPassword(QString());
    return url.toString();
}

// Qt's driver takes the URI's parts one by one; its query items are libpq options.
std::optional<QString> LineServer::configure()
{
    const QUrl url(m_url, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"postgresql" && url.scheme() != u"postgres"))
        return QStringLiteral("%1 is not a postgresql:// connection URI").arg(displayUrl());
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        return QStringLiteral("the PostgreSQL driver of Qt SQL is not installed");
    if (!m_database.isValid())
        m_database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
    m_database.setHostName(url.host());
    m_database.setPort(url.port(5432));
    m_database.setUserName(url.userName());
    m_database.setPassword(url.password());
    m_database.setDatabaseName(url.path().mid(1));
    const QUrlQuery query(url);
    QStringList options;
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded))
        options << key + u'=' + value;
    for (const auto& [key, value] : kDefaultOptions) {
        if (!query.hasQueryItem(key))
            options << key + u'=' + value;
    }
    m_database.setConnectOptions(options.join(u';'));
    return std::nullopt;
}

std::optional<QString> LineServer::open()
{
    if (std::optional<QString> error = configure())
        return error;
    if (!m_database.open())
        return withoutPassword(m_database.lastError().text(), QUrl(m_url).password());
    if (std::optional<QString> error = createTable()) {
        close();
        return error;
    }
    return std::nullopt;
}

std::optional<QString> LineServer::createTable()
{
    if (!m_database.transaction())
        return m_database.lastError().text();
    QSqlQuery query(m_database);
    for (const QString& statement : kCreateTable) {
        if (!query.exec(statement)) {
            const QString error = query.lastError().text();
            query.finish();
            m_database.rollback();
            return error;
        }
    }
    query.finish();
    if (!m_database.commit())
        return m_database.lastError().text();
    return std::nullopt;
}

void LineServer::close()
{
    m_database.close();
}
