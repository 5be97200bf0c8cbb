#pragma once
#include "common/CellResult.h"
#include "records/CellPageDocument.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the message logger knows of a cell when its records are written: the
// facts a station database row is made from.
struct FinishedCell {
    int cell;
    QString modelName;
    CellResult result;
    const CellPageDocument& page;
    const QStringList& recordLines;
    QString serialNumber;
    QString station; // empty when the engine named no TestStation
    QString packageVersion;
    std::optional<QString> dumpPath;
    std::optional<QString> recordFolder;
};
