/*
 * Turns finished runs and counts into the records tool's output. One list of text fields per run,
 * in column order, feeds both the CSV line and the JSON object, and JSON counts nest per cell
 * under the station's totals.
 */
#include "records/RunFormat.h"

#include "records/RunRow.h"

#include <QDateTime>
#include <QJsonArray>

QString RunFormat::time(std::int64_t secondsSinceEpoch)
{
    const QDateTime local = QDateTime::fromSecsSinceEpoch(secondsSinceEpoch);
    // Re-expressed at a fixed offset equal to the local one, so the ISO text ends in that offset,
    // such as +02:00.
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODate);
}

// In the order of RunRow::columns().
QStringList RunFormat::fields(const FinishedRun& run)
{
    return {run.id,         run.station,        QString::number(run.cell), run.usbAddress,   run.model,
            run.packagePath, run.packageVersion, run.serialNumber,          run.role,         time(run.startedAt),
            time(run.finishedAt), QString::number(run.secondsSpent), RunResultText(run.result), run.failureText,
            run.dumpPath,   run.recordFolder};
}

QByteArray RunFormat::csvLine(const QStringList& fields)
{
    QStringList quoted;
    // The field is taken by value, so the replace below changes only this copy and never the
    // caller's list.
    for (QString field : fields) {
        // Example: the field say "hi" becomes "say ""hi"""; a field with none of these characters
        // stays bare, so an empty field is nothing between two commas.
        if (field.contains(u',') || field.contains(u'"') || field.contains(u'\n') || field.contains(u'\r'))
            field = u'"' + field.replace(u'"', QStringLiteral("\"\"")) + u'"';
        quoted << field;
    }
    // Each line ends in CRLF, the line break RFC 4180 uses.
    return quoted.join(u',').toUtf8() + "\r\n";
}

QByteArray RunFormat::csvHeader()
{
    return csvLine(RunRow::columns());
}

QByteArray RunFormat::csvRow(const FinishedRun& run)
{
    return csvLine(fields(run));
}

QJsonObject RunFormat::json(const FinishedRun& run)
{
    QJsonObject object;
    const QStringList names = RunRow::columns();
    const QStringList values = fields(run);
    // names and values both come from the same sixteen-column order, so index i pairs a column
    // with its value.
    for (qsizetype i = 0; i < names.size(); ++i)
        object.insert(names[i], values[i]);
    // These two keys already hold text from the loop; inserting again replaces that text with
    // numbers, while the times stay text.
    object.insert(QStringLiteral("cell"), run.cell);
    object.insert(QStringLiteral("seconds_spent"), qint64(run.secondsSpent));
    return object;
}

QJsonObject RunFormat::json(const RunCounts& counts)
{
    return {{QStringLiteral("units"), qint64(counts.units)},
            {QStringLiteral("passed"), qint64(counts.passed)},
            {QStringLiteral("failed"), qint64(counts.failed)},
            {QStringLiteral("cut_off"), qint64(counts.cutOff)},
            {QStringLiteral("yield"), counts.yield()}};
}

QJsonObject RunFormat::json(const StationSummary& summary)
{
    // The station's totals sit at the top level, and each cell's counts, tagged with its number,
    // go into cells in the order summary.cells has.
    QJsonObject object = json(summary.total);
    QJsonArray cells;
    for (const CellCounts& cell : summary.cells) {
        QJsonObject entry = json(cell.counts);
        entry.insert(QStringLiteral("cell"), cell.cell);
        cells.append(entry);
    }
    object.insert(QStringLiteral("cells"), cells);
    return object;
}
