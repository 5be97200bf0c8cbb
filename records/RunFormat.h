#pragma once
#include "records/FinishedRun.h"
#include "records/StationSummary.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <cstdint>

// How the records tool writes runs and counts: CSV rows (RFC 4180: a field with a
// comma, a quote or a line break is quoted, its quotes doubled), JSON objects, and
// times as local ISO 8601 with their offset.
class RunFormat {
public:
    static QString time(std::int64_t secondsSinceEpoch);
    static QByteArray csvHeader();
    static QByteArray csvRow(const FinishedRun& run);
    static QJsonObject json(const FinishedRun& run);
    static QJsonObject json(const RunCounts& counts);
    static QJsonObject json(const StationSummary& summary);

private:
    static QStringList fields(const FinishedRun& run);
    static QByteArray csvLine(const QStringList& fields);
};
