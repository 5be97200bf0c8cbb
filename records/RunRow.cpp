/*
 * Keeps the sixteen run columns in one list and derives from it the column list and placeholder
 * group used in INSERT and SELECT statements. bind and read walk the same order by position, so a
 * column added to the list must be added to both at the same place, and to the schema.
 */
#include "records/RunRow.h"

#include <QSqlQuery>
#include <QVariant>

const QStringList& RunRow::columns()
{
    // Built once, on the first call; the order here is the order bind binds and read reads.
    static const QStringList names = {
        QStringLiteral("id"),           QStringLiteral("station"),         QStringLiteral("cell"),
        QStringLiteral("usb_address"),  QStringLiteral("model"),           QStringLiteral("package_path"),
        QStringLiteral("package_version"), QStringLiteral("serial_number"), QStringLiteral("role"),
        QStringLiteral("started_at"),   QStringLiteral("finished_at"),     QStringLiteral("seconds_spent"),
        QStringLiteral("result"),       QStringLiteral("failure_text"),    QStringLiteral("dump_path"),
        QStringLiteral("record_folder"),
    };
    return names;
}

QString RunRow::columnList()
{
    return columns().join(QStringLiteral(", "));
}

QString RunRow::placeholders()
{
    QStringList marks;
    for (qsizetype i = 0; i < columns().size(); ++i)
        marks << QStringLiteral("?");
    // With sixteen columns this yields sixteen marks: "(?, ?, ..., ?)".
    return u'(' + marks.join(QStringLiteral(", ")) + u')';
}

void RunRow::bind(QSqlQuery& query, const FinishedRun& run)
{
    // A null text would be bound as SQL NULL; every text column holds text.
    auto text = [](const QString& value) { return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value); };
    // Times and the duration go in as qlonglong so they bind as 64-bit integers; result is bound
    // as its text form, which the table's CHECK limits.
    const QVariant values[] = {
        text(run.id),          text(run.station),        run.cell,
        text(run.usbAddress),  text(run.model),          text(run.packagePath),
        text(run.packageVersion), text(run.serialNumber), text(run.role),
        qlonglong(run.startedAt), qlonglong(run.finishedAt), qlonglong(run.secondsSpent),
        RunResultText(run.result), text(run.failureText), text(run.dumpPath),
        text(run.recordFolder),
    };
    // Stops the build if the bound values drift from sixteen; it does not check that columns()
    // still has sixteen names.
    static_assert(std::size(values) == 16);
    for (const QVariant& value : values)
        query.addBindValue(value);
}

FinishedRun RunRow::read(const QSqlQuery& query, int firstColumn)
{
    // Column numbers are offsets from firstColumn, so a run can be read after other selected
    // columns; a NULL reads as empty text or 0.
    auto text = [&](int column) { return query.value(firstColumn + column).toString(); };
    auto number = [&](int column) { return std::int64_t(query.value(firstColumn + column).toLongLong()); };
    FinishedRun run;
    run.id = text(0);
    run.station = text(1);
    run.cell = int(number(2));
    run.usbAddress = text(3);
    run.model = text(4);
    run.packagePath = text(5);
    run.packageVersion = text(6);
    run.serialNumber = text(7);
    run.role = text(8);
    run.startedAt = number(9);
    run.finishedAt = number(10);
    run.secondsSpent = number(11);
    // A result text RunResultFromText does not know reads as Failed rather than ending the read.
    run.result = RunResultFromText(text(12)).value_or(RunResult::Failed);
    run.failureText = text(13);
    run.dumpPath = text(14);
    run.recordFolder = text(15);
    return run;
}
