#pragma once
#include "records/FinishedCell.h"
#include "records/FinishedRun.h"

// Makes a station database row from a finished cell: its times from the cell's
// StartTime, FinishTime and SpendTime record lines, its USB address and failure
// text from the page, the package path from UserConfig.xml, the role from the
// login, and the host's name when the engine named no station.
class FinishedRunBuilder {
public:
    explicit FinishedRunBuilder(const FinishedCell& cell);

    FinishedRun build() const;

private:
    // The value of the first record line "key=value", if any.
    std::optional<QString> recordValue(const QString& key) const;
    std::int64_t recordTime(const QString& key, std::int64_t fallback) const;
    // The page's lines of the given colour, each after its "CELLn: " prefix.
    QStringList pageTexts(RgbColour colour) const;
    QString usbAddress() const;
    QString failureText() const;

    const FinishedCell& m_cell;
};
