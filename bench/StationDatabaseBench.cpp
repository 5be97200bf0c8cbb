// Fills a station database with a year of phones and prints what the station and
// the Station view pay at that size:
//   1. the cost of one row as a finished phone writes it (its own transaction,
//      synced to disk), at the start and again once the file holds every row;
//   2. the time of each of the view's queries (today's figures and failures per
//      cell, the twelve hours of the chart, a unit's runs) and of the records
//      tool's summary of the last 30 days and of the whole year.
// bench_station_database [ROWS]   (default 1000000)
#include "records/StationDatabase.h"
#include "records/StationQueries.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// A year in seconds, ignoring leap days; fill spreads the rows evenly across it.
constexpr std::int64_t kYearSeconds = 365LL * 24 * 3600;
constexpr int kTimedRows = 300;
// With 15 runs, the median is the eighth sorted time (index 7).
constexpr int kQueryRepeats = 15;

// Builds one finished run. Its cell cycles 0 to 7 with the index, and its serial is "DM" plus the
// index zero-padded to eight digits; index 500000 gives DM00500000, the serial findSerial later
// looks up. The run starts 70 seconds before it finishes.
FinishedRun phone(std::int64_t finishedAt, int index, QRandomGenerator& random)
{
    FinishedRun run;
    run.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    run.station = QStringLiteral("DOWNLOAD_LINE1_A");
    run.cell = index % 8;
    run.usbAddress = QStringLiteral("1-2.%1").arg(run.cell);
    run.model = QStringLiteral("T98");
    run.packagePath = QStringLiteral("/data/packages/T98_V1.2.vkb");
    run.packageVersion = QStringLiteral("VKB_V1.2");
    run.serialNumber = QStringLiteral("DM%1").arg(index, 8, 10, QLatin1Char('0'));
    run.role = QStringLiteral("SMT");
    run.startedAt = finishedAt - 70;
    run.finishedAt = finishedAt;
    run.secondsSpent = 70;
    // Draws 0 to 91 pass (92%), 92 to 98 fail (7%) and 99 is cut off (1%).
    const quint32 draw = random.bounded(100);
    run.result = draw < 92 ? RunResult::Passed : draw < 99 ? RunResult::Failed : RunResult::CutOff;
    if (run.result != RunResult::Passed)
        run.failureText = QStringLiteral("eMMC size check failed");
    run.dumpPath = QStringLiteral("/opt/zarv/DownloadScrrenDump/2024-01-01/T98_SUCCEED_CELL0_09.05.07.rtf");
    run.recordFolder = QStringLiteral("/mnt/e/TestRecord/VKT98_DOWNLOAD_0_DM00000000_202401010905070000");
    return run;
}

// Inserts kTimedRows rows one call at a time and returns the mean cost in microseconds (total
// nanoseconds / 1000 / 300). It returns -1 as soon as insert gives a true result, which is treated
// as an error.
double microsecondsPerRow(StationDatabase& database, std::int64_t finishedAt, int firstIndex, QRandomGenerator& random)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kTimedRows; ++i) {
        if (database.insert(phone(finishedAt + i, firstIndex + i, random)))
            return -1;
    }
    return double(timer.nsecsElapsed()) / 1000.0 / kTimedRows;
}

// Step is the year divided by the row count, at least 1: 1,000,000 rows give 31536000 / 1000000 =
// 31 s apart. Beyond 31,536,000 rows the step stays at 1 and the rows run past the year.
bool fill(StationDatabase& database, int rows, std::int64_t yearStart, QRandomGenerator& random)
{
    const std::int64_t step = std::max<std::int64_t>(1, kYearSeconds / std::max(rows, 1));
    // Batches of 20000 rows share one commit, which makes the fill much cheaper than the per-row
    // timing.
    constexpr int kRowsPerTransaction = 20000;
    for (int first = 0; first < rows; first += kRowsPerTransaction) {
        database.connection().transaction();
        // The last batch is clipped at rows.
        for (int i = first; i < std::min(rows, first + kRowsPerTransaction); ++i) {
            if (database.insert(phone(yearStart + i * step, i, random)))
                return false;
        }
        if (!database.connection().commit())
            return false;
    }
    return true;
}

// The median of several runs, in milliseconds.
double milliseconds(const std::function<bool()>& query)
{
    // Returns -1 if any run of the query reports failure.
    std::vector<double> times;
    for (int i = 0; i < kQueryRepeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!query())
            return -1;
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // A non-numeric argument converts to 0.
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1'000'000;
    // The temporary directory and its database file are removed when dir goes out of scope.
    QTemporaryDir dir;
    StationDatabase database(dir.filePath(QStringLiteral("station.sqlite")));
    if (const std::optional<QString> error = database.open(StationDatabase::Access::Write)) {
        std::fprintf(stderr, "bench_station_database: %s\n", qPrintable(*error));
        return 1;
    }
    // The fixed seed repeats the same pass/fail draws on every run; the ids still differ.
    QRandomGenerator random(2024);
    const QDateTime now = QDateTime::currentDateTime();
    const std::int64_t nowSeconds = now.toSecsSinceEpoch();
    const std::int64_t yearStart = nowSeconds - kYearSeconds;

    // Indices -300 to -1 and finish times before yearStart keep these rows apart from the filled
    // ones.
    std::printf("one row per finished phone (own transaction, synced): %.1f us/row on an empty file\n",
                microsecondsPerRow(database, yearStart - 1000, -kTimedRows, random));
    QElapsedTimer filling;
    filling.start();
    if (!fill(database, rows, yearStart, random)) {
        std::fprintf(stderr, "bench_station_database: the file could not be filled\n");
        return 1;
    }
    std::printf("filled %d rows over a year in %.1f s (%.1f us/row in batches)\n", rows,
                double(filling.elapsed()) / 1000.0, double(filling.nsecsElapsed()) / 1000.0 / std::max(rows, 1));
    // Indices from rows upward, finishing from now on, after every filled row.
    std::printf("one row per finished phone (own transaction, synced): %.1f us/row at %d rows\n",
                microsecondsPerRow(database, nowSeconds, rows, random), rows);

    StationQueries queries(database.connection());
    const std::int64_t midnight = QDateTime(now.date(), QTime(0, 0)).toSecsSinceEpoch();
    // Start of the current hour minus 11 hours, so 12 buckets end with the current one; at 14:25
    // it gives 03:00, covering 03:00 to 14:59.
    const std::int64_t firstHour = QDateTime(now.date(), QTime(now.time().hour(), 0)).toSecsSinceEpoch() - 11 * 3600;
    // The middle row's serial; the query counts as passing only if exactly one run carries it.
    const QString serial = QStringLiteral("DM%1").arg(rows / 2, 8, 10, QLatin1Char('0'));
    const struct {
        const char* name;
        std::function<bool()> query;
    } measured[] = {
        {"view: today's figures and failures per cell", [&] { return queries.summary(midnight).has_value(); }},
        {"view: units per hour, last 12 hours", [&] { return queries.hourly(firstHour, 12).has_value(); }},
        {"view: a unit's runs by serial number", [&] { return queries.findSerial(serial).value_or(QList<FinishedRun>()).size() == 1; }},
        {"tool: summary of the last 30 days", [&] { return queries.summary(nowSeconds - 30 * 24 * 3600).has_value(); }},
        {"tool: summary of the whole year", [&] { return queries.summary(0).has_value(); }},
    };
    // Name padded to 48 columns; -1 marks a query that failed.
    for (const auto& [name, query] : measured)
        std::printf("%-48s %8.2f ms\n", name, milliseconds(query));
    return 0;
}
