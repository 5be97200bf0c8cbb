#pragma once
#include "download/EngineInterface.h"

#include <QtGlobal>

#include <optional>

// The percentage a progress report shows, if any. 64-bit arithmetic: done × 100
// overflows 32 bits long before a real image does. 99 and 100 are not shown
// (100 only when the cell succeeds); nor is a share below zero, a total of 0 or
// a cell outside 0 to 7.
inline std::optional<int> ShownProgressPercent(const EngineProgressRecord& record)
{
    if (record.cell < 0 || record.cell > 7 || record.total == 0)
        return std::nullopt;
    const qint64 percent = qint64(record.done) * 100 / record.total;
    if (percent < 0 || percent > 98)
        return std::nullopt;
    return int(percent);
}
