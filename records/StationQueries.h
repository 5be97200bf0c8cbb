#pragma once
#include "records/FinishedRun.h"
#include "records/StationSummary.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QSqlDatabase;

// The questions the Station view and the records tool ask of a database: a
// station's SQLite file or the line's server, whose tables have the same columns.
// Every answer comes from an indexed range or key; values are bound. A failed
// query gives nothing and leaves its reason in lastError().
class StationQueries {
public:
    explicit StationQueries(QSqlDatabase& database);

    // Runs that finished at or after since (seconds since the epoch).
    std::optional<StationSummary> summary(std::int64_t since);
    // The hours from start on with no runs in them.
    static QList<HourCounts> emptyHours(std::int64_t start, int hours);
    // hours whole hours from start on, every hour present, oldest first.
    std::optional<QList<HourCounts>> hourly(std::int64_t start, int hours);
    // A unit's runs, newest first.
    std::optional<QList<FinishedRun>> findSerial(const QString& serialNumber, int limit = 1000);
    // Every run finished at or after since, oldest first; false when the visit
    // stopped because the query failed or visit returned false.
    bool forEachRun(std::int64_t since, const std::function<bool(const FinishedRun&)>& visit);

    const QString& lastError() const { return m_lastError; }

private:
    QSqlDatabase& m_database;
    QString m_lastError;
};
