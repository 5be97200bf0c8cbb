#pragma once
#include <QList>

#include <cstdint>

// Counts of runs, for a whole station or one cell.
struct RunCounts {
    std::int64_t units = 0;
    std::int64_t passed = 0;
    std::int64_t failed = 0;
    std::int64_t cutOff = 0;

    // Passed units as a share of all, 0 to 1; 0 without units.
    double yield() const { return units > 0 ? double(passed) / double(units) : 0.0; }
};

struct CellCounts {
    int cell = 0;
    RunCounts counts;
};

// What a summary of a period shows: the totals and each cell that ran.
struct StationSummary {
    RunCounts total;
    QList<CellCounts> cells;
};

// One hour of the chart: runs that passed and those that did not.
struct HourCounts {
    std::int64_t hourStart = 0; // seconds since the epoch
    std::int64_t passed = 0;
    std::int64_t failed = 0;
};
