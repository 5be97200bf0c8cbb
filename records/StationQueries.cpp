/*
 * Answers counts and lookups over a runs table through a borrowed connection. Each query is
 * forward-only with bound values; on failure the driver's text goes into m_lastError and the
 * method returns nothing or false, while a success leaves any earlier text unchanged.
 */
#include "records/StationQueries.h"

#include "records/RunRow.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Four counts over the same rows, in this order: all runs, passed, failed and cut off, using the
// result texts the schema allows.
const QString kCountColumns = QStringLiteral(
    "COUNT(*),"
    " SUM(CASE WHEN result = 'passed' THEN 1 ELSE 0 END),"
    " SUM(CASE WHEN result = 'failed' THEN 1 ELSE 0 END),"
    " SUM(CASE WHEN result = 'cut off' THEN 1 ELSE 0 END)");

RunCounts countsAt(const QSqlQuery& query, int first)
{
    // Filled by position, in the order of kCountColumns: units, passed, failed, cut off.
    return {query.value(first).toLongLong(), query.value(first + 1).toLongLong(), query.value(first + 2).toLongLong(),
            query.value(first + 3).toLongLong()};
}

constexpr std::int64_t kHourSeconds = 3600;

} // namespace

// Holds a reference, so the database object must outlive these queries.
StationQueries::StationQueries(QSqlDatabase& database)
    : m_database(database)
{
}

std::optional<StationSummary> StationQueries::summary(std::int64_t since)
{
    QSqlQuery query(m_database);
    query.setForwardOnly(true);
    // One row per cell that has runs since the cutoff; a cell with none is missing from cells, not
    // listed with zeros.
    query.prepare(QStringLiteral("SELECT cell, %1 FROM runs WHERE finished_at >= ? GROUP BY cell ORDER BY cell")
                      .arg(kCountColumns));
    query.addBindValue(qlonglong(since));
    if (!query.exec()) {
        m_lastError = query.lastError().text();
        return std::nullopt;
    }
    StationSummary summary;
    while (query.next()) {
        const CellCounts cell{query.value(0).toInt(), countsAt(query, 1)};
        summary.cells.append(cell);
        // The totals are summed from the per-cell rows, so they cover exactly the same runs.
        summary.total.units += cell.counts.units;
        summary.total.passed += cell.counts.passed;
        summary.total.failed += cell.counts.failed;
        summary.total.cutOff += cell.counts.cutOff;
    }
    return summary;
}

QList<HourCounts> StationQueries::emptyHours(std::int64_t start, int hours)
{
    QList<HourCounts> counts;
    for (int hour = 0; hour < hours; ++hour)
        counts.append({start + hour * kHourSeconds, 0, 0});
    return counts;
}

std::optional<QList<HourCounts>> StationQueries::hourly(std::int64_t start, int hours)
{
    // Starting from zeroed slots is what makes hours without runs still appear in the answer.
    QList<HourCounts> counts = emptyHours(start, hours);
    QSqlQuery query(m_database);
    query.setForwardOnly(true);
    // Integer division puts a run finished at start + 5400 into hour 1; every result other than
    // passed, cut off included, counts as failed here.
    query.prepare(QStringLiteral("SELECT (finished_at - ?) / 3600 AS hour,"
                                 " SUM(CASE WHEN result = 'passed' THEN 1 ELSE 0 END),"
                                 " SUM(CASE WHEN result = 'passed' THEN 0 ELSE 1 END)"
                                 " FROM runs WHERE finished_at >= ? AND finished_at < ? GROUP BY hour"));
    query.addBindValue(qlonglong(start));
    query.addBindValue(qlonglong(start));
    // The end bound is exclusive, so a run finished at exactly start + hours * 3600 falls outside
    // the last hour.
    query.addBindValue(qlonglong(start + hours * kHourSeconds));
    if (!query.exec()) {
        m_lastError = query.lastError().text();
        return std::nullopt;
    }
    while (query.next()) {
        const qsizetype hour = query.value(0).toLongLong();
        // The range filter already keeps hour between 0 and hours - 1; the check keeps a bad value
        // from indexing outside the list.
        if (hour >= 0 && hour < counts.size()) {
            counts[hour].passed = query.value(1).toLongLong();
            counts[hour].failed = query.value(2).toLongLong();
        }
    }
    return counts;
}

std::optional<QList<FinishedRun>> StationQueries::findSerial(const QString& serialNumber, int limit)
{
    QSqlQuery query(m_database);
    query.setForwardOnly(true);
    // Exact match on the serial, newest first, at most limit rows.
    query.prepare(QStringLiteral("SELECT %1 FROM runs WHERE serial_number = ? ORDER BY finished_at DESC LIMIT ?")
                      .arg(RunRow::columnList()));
    query.addBindValue(serialNumber);
    query.addBindValue(limit);
    if (!query.exec()) {
        m_lastError = query.lastError().text();
        return std::nullopt;
    }
    QList<FinishedRun> runs;
    while (query.next())
        runs.append(RunRow::read(query));
    return runs;
}

bool StationQueries::forEachRun(std::int64_t since, const std::function<bool(const FinishedRun&)>& visit)
{
    QSqlQuery query(m_database);
    query.setForwardOnly(true);
    // Ordering by id after finished_at gives runs that finished in the same second a fixed order.
    query.prepare(QStringLiteral("SELECT %1 FROM runs WHERE finished_at >= ? ORDER BY finished_at, id")
                      .arg(RunRow::columnList()));
    query.addBindValue(qlonglong(since));
    if (!query.exec()) {
        m_lastError = query.lastError().text();
        return false;
    }
    while (query.next()) {
        // A false from visit ends the walk and returns false without touching lastError.
        if (!visit(RunRow::read(query)))
            return false;
    }
    // A failure part way through the rows also makes next return false, so the error is checked
    // here to tell it from the true end.
    if (query.lastError().isValid()) {
        m_lastError = query.lastError().text();
        return false;
    }
    return true;
}
