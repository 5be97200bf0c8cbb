#include "records/RecordsForwarder.h"

#include "records/RunRow.h"

#include <QList>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kBatchRows = 200;
constexpr int kFirstRetryMilliseconds = 1000;
constexpr int kLongestRetryMilliseconds = 30000;

struct PendingRow {
    qlonglong sequence;
    FinishedRun run;
};

} // namespace

RecordsForwarder::RecordsForwarder(QString databasePath, QString serverUrl)
    : m_databasePath(std::move(databasePath))
    , m_serverUrl(std::move(serverUrl))
    , m_retry(new QTimer(this))
    , m_retryMilliseconds(kFirstRetryMilliseconds)
{
    m_retry->setSingleShot(true);
    connect(m_retry, &QTimer::timeout, this, &RecordsForwarder::sendPending);
}

RecordsForwarder::~RecordsForwarder() = default;

void RecordsForwarder::shutDown()
{
    m_retry->stop();
    m_server.reset();
    m_local.reset();
}

std::optional<QString> RecordsForwarder::openBoth()
{
    if (!m_local || !m_local->isOpen()) {
        m_local = std::make_unique<StationDatabase>(m_databasePath);
        if (std::optional<QString> error = m_local->open(StationDatabase::Access::Write))
            return QStringLiteral("the station database %1 cannot be read: %2").arg(m_databasePath, *error);
    }
    if (!m_server)
        m_server = std::make_unique<LineServer>(m_serverUrl);
    if (!m_server->isOpen()) {
        if (std::optional<QString> error = m_server->open())
            return QStringLiteral("the line's server %1 cannot be reached: %2").arg(m_server->displayUrl(), *error);
    }
    return std::nullopt;
}

void RecordsForwarder::sendPending()
{
    m_retry->stop();
    int sent = 0;
    do {
        if (std::optional<QString> error = sendBatch(sent)) {
            failed(*error);
            return;
        }
    } while (sent == kBatchRows);
    m_retryMilliseconds = kFirstRetryMilliseconds;
    if (std::exchange(m_faulty, false))
        emit serverBack();
}

void RecordsForwarder::failed(const QString& reason)
{
    if (m_server)
        m_server->close();
    if (!std::exchange(m_faulty, true))
        emit serverFault(reason.trimmed());
    m_retry->start(m_retryMilliseconds);
    m_retryMilliseconds = std::min(m_retryMilliseconds * 2, kLongestRetryMilliseconds);
}

std::optional<QString> RecordsForwarder::sendBatch(int& sent)
{
    sent = 0;
    if (std::optional<QString> error = openBoth())
        return error;
    QList<PendingRow> rows;
    {
        QSqlQuery pending(m_local->connection());
        pending.setForwardOnly(true);
        pending.prepare(QStringLiteral("SELECT sequence, %1 FROM runs WHERE sent = 0 ORDER BY sequence LIMIT ?")
                            .arg(RunRow::columnList()));
        pending.addBindValue(kBatchRows);
        if (!pending.exec())
            return pending.lastError().text();
        while (pending.next())
            rows.append({pending.value(0).toLongLong(), RunRow::read(pending, 1)});
    }
    if (rows.isEmpty())
        return std::nullopt;

    QSqlDatabase& server = m_server->connection();
    if (!server.transaction())
        return server.lastError().text();
    {
        QSqlQuery insert(server);
        insert.prepare(QStringLiteral("INSERT INTO runs (%1) VALUES %2 ON CONFLICT (id) DO NOTHING")
                           .arg(RunRow::columnList(), RunRow::placeholders()));
        for (const PendingRow& row : rows) {
            RunRow::bind(insert, row.run);
            if (!insert.exec()) {
                const QString error = insert.lastError().text();
                insert.finish();
                server.rollback();
                return error;
            }
        }
    }
    if (!server.commit())
        return server.lastError().text();

    QSqlDatabase& local = m_local->connection();
    if (!local.transaction())
        return local.lastError().text();
    {
        QSqlQuery mark(local);
        mark.prepare(QStringLiteral("UPDATE runs SET sent = 1 WHERE sequence = ?"));
        for (const PendingRow& row : rows) {
            mark.addBindValue(row.sequence);
            if (!mark.exec()) {
                const QString error = mark.lastError().text();
                mark.finish();
                local.rollback();
                return error;
            }
        }
    }
    if (!local.commit())
        return local.lastError().text();
    sent = int(rows.size());
    emit batchSent(sent);
    return std::nullopt;
}
