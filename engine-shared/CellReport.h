#pragma once
#include "engine-shared/Reporter.h"

#include <cstdint>
#include <memory>
#include <string>

namespace marlow {

// What a factory record needs of one cell's download.
struct FactoryRecord {
    std::string model;
    std::string packageVersion;
    std::string station;
    std::string serial;
    std::string operatorName;
};

// One cell's reports to the host: its messages, its progress (one record per
// percent) and the record lines the program keeps for the cell's test record.
class CellReport {
public:
    CellReport(std::shared_ptr<const Reporter> reporter, int cell);

    void say(int kind, const std::string& text) const;
    void state(int fileKind, int state) const;
    // Counted in bytes; totals beyond 32 bits are sent in KiB, MiB, ...
    void progress(uint64_t done, uint64_t total);
    void recordLines(const FactoryRecord& record) const;

private:
    std::shared_ptr<const Reporter> m_reporter;
    int m_cell;
    int m_lastPercent = -1;
};

} // namespace marlow
