#include "records/RecordsCommand.h"

#include "records/LineServer.h"
#include "records/RunFormat.h"
#include "records/StationDatabase.h"
#include "records/StationQueries.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTextStream>

namespace {

const QString kUsage = QStringLiteral("usage: zarv_records summary [--since TIME] [--json] [--all-stations]\n"
                                      "       zarv_records find SERIAL [--json] [--all-stations]\n"
                                      "       zarv_records export --csv FILE [--since TIME] [--all-stations]");

QString percent(double share)
{
    return QString::number(share * 100.0, 'f', 1) + u'%';
}

} // namespace

RecordsCommand::RecordsCommand(QStringList arguments, QTextStream& out, QTextStream& err)
    : m_arguments(std::move(arguments))
    , m_out(out)
    , m_err(err)
{
}

std::optional<std::int64_t> RecordsCommand::parseTime(const QString& text)
{
    if (text == u"today")
        return QDateTime(QDate::currentDate(), QTime(0, 0)).toSecsSinceEpoch();
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (date.isValid())
        return QDateTime(date, QTime(0, 0)).toSecsSinceEpoch();
    const QDateTime time = QDateTime::fromString(text, Qt::ISODate);
    if (time.isValid())
        return time.toSecsSinceEpoch();
    return std::nullopt;
}

int RecordsCommand::fail(const QString& reason)
{
    m_err << "zarv_records: " << reason << '\n';
    m_err.flush();
    return kFailed;
}

std::optional<RecordsCommand::Options> RecordsCommand::parse()
{
    Options options;
    QStringList rest = m_arguments;
    if (rest.isEmpty())
        return std::nullopt;
    options.command = rest.takeFirst();
    QStringList positional;
    while (!rest.isEmpty()) {
        const QString argument = rest.takeFirst();
        if (argument == u"--json") {
            options.json = true;
        } else if (argument == u"--all-stations") {
            options.allStations = true;
        } else if (argument == u"--since" || argument == u"--csv") {
            if (rest.isEmpty())
                return std::nullopt;
            const QString value = rest.takeFirst();
            if (argument == u"--csv") {
                options.csvFile = value;
                continue;
            }
            const std::optional<std::int64_t> since = parseTime(value);
            if (!since)
                return std::nullopt;
            options.since = *since;
        } else if (argument.startsWith(u"--")) {
            return std::nullopt;
        } else {
            positional << argument;
        }
    }
    const bool known = (options.command == u"summary" && positional.isEmpty())
        || (options.command == u"find" && positional.size() == 1)
        || (options.command == u"export" && positional.isEmpty() && !options.csvFile.isEmpty());
    if (!known)
        return std::nullopt;
    options.serial = positional.value(0);
    return options;
}

int RecordsCommand::run()
{
    const std::optional<Options> options = parse();
    if (!options)
        return fail(QStringLiteral("bad arguments: %1\n%2").arg(m_arguments.join(u' '), kUsage));
    return options->allStations ? onServer(*options) : onLocalFile(*options);
}

int RecordsCommand::onLocalFile(const Options& options)
{
    StationDatabase database(StationDatabase::defaultPath());
    if (const std::optional<QString> error = database.open(StationDatabase::Access::Read))
        return fail(QStringLiteral("cannot read the station database %1: %2").arg(database.path(), *error));
    return dispatch(options, database.connection());
}

int RecordsCommand::onServer(const Options& options)
{
    const QString url = LineServer::configuredUrl();
    if (url.isEmpty())
        return fail(QStringLiteral("no server of the line is named: set ZARV_RECORDS_URL or RECORDS_URL in UserConfig.xml"));
    LineServer server(url);
    if (const std::optional<QString> error = server.open())
        return fail(QStringLiteral("cannot read the line's server %1: %2").arg(server.displayUrl(), *error));
    return dispatch(options, server.connection());
}

int RecordsCommand::dispatch(const Options& options, QSqlDatabase& database)
{
    if (options.command == u"summary")
        return summary(options, database);
    if (options.command == u"find")
        return find(options, database);
    return exportCsv(options, database);
}

int RecordsCommand::summary(const Options& options, QSqlDatabase& database)
{
    StationQueries queries(database);
    const std::optional<StationSummary> summary = queries.summary(options.since);
    if (!summary)
        return fail(QStringLiteral("the summary could not be read: %1").arg(queries.lastError()));
    if (options.json) {
        m_out << QJsonDocument(RunFormat::json(*summary)).toJson(QJsonDocument::Compact) << '\n';
        return 0;
    }
    const RunCounts& total = summary->total;
    m_out << "units   " << total.units << "\npassed  " << total.passed << "\nfailed  " << total.failed
          << "\ncut off " << total.cutOff << "\nyield   " << percent(total.yield()) << '\n';
    if (!summary->cells.isEmpty())
        m_out << "cell  units  passed  failed  cut off  yield\n";
    for (const CellCounts& cell : summary->cells) {
        const RunCounts& counts = cell.counts;
        m_out << QString::asprintf("%4d  %5lld  %6lld  %6lld  %7lld  ", cell.cell, qlonglong(counts.units),
                                   qlonglong(counts.passed), qlonglong(counts.failed), qlonglong(counts.cutOff))
              << percent(counts.yield()) << '\n';
    }
    return 0;
}

int RecordsCommand::find(const Options& options, QSqlDatabase& database)
{
    StationQueries queries(database);
    const std::optional<QList<FinishedRun>> runs = queries.findSerial(options.serial);
    if (!runs)
        return fail(QStringLiteral("the runs could not be read: %1").arg(queries.lastError()));
    if (options.json) {
        QJsonArray array;
        for (const FinishedRun& run : *runs)
            array.append(RunFormat::json(run));
        m_out << QJsonDocument(array).toJson(QJsonDocument::Compact) << '\n';
        return 0;
    }
    for (const FinishedRun& run : *runs) {
        m_out << RunFormat::time(run.finishedAt) << "  " << run.station << "  cell " << run.cell << "  "
              << RunResultText(run.result);
        if (!run.failureText.isEmpty())
            m_out << "  " << run.failureText;
        m_out << "\n  dump: " << run.dumpPath << "\n  record: " << run.recordFolder << '\n';
    }
    return 0;
}

int RecordsCommand::exportCsv(const Options& options, QSqlDatabase& database)
{
    QSaveFile file(options.csvFile);
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write %1: %2").arg(options.csvFile, file.errorString()));
    file.write(RunFormat::csvHeader());
    StationQueries queries(database);
    const bool read = queries.forEachRun(options.since, [&file](const FinishedRun& run) {
        return file.write(RunFormat::csvRow(run)) >= 0;
    });
    if (!read) {
        file.cancelWriting();
        return fail(QStringLiteral("the runs could not be exported: %1").arg(queries.lastError()));
    }
    if (!file.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(options.csvFile, file.errorString()));
    return 0;
}

