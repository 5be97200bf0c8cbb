#pragma once
#include "records/FinishedRun.h"

#include <QString>
#include <QStringList>

class QSqlQuery;

// The columns of a run as both the station's file and the line's server keep
// them, and the one way a run goes into a statement and comes out of a result.
// Values are always bound, never pasted into the statement's text.
class RunRow {
public:
    static const QStringList& columns();
    // "id, station, ..." for a statement's column list.
    static QString columnList();
    // "(?, ?, ...)" with one placeholder per column.
    static QString placeholders();

    // Binds the run's values in column order.
    static void bind(QSqlQuery& query, const FinishedRun& run);
    // The run in the current result row, its columns from the given one on.
    static FinishedRun read(const QSqlQuery& query, int firstColumn = 0);
};
