/*
 * Forwards one cell's messages, states and progress to the shared Reporter, tagging each with the
 * cell number. progress() reports only when the whole percentage changes and scales byte counts
 * into 32-bit range. recordLines() sends the fixed sequence of test-record lines.
 */
#include "engine-shared/CellReport.h"

#include "engine-shared/EngineCodes.h"

#include <climits>

namespace marlow {

CellReport::CellReport(std::shared_ptr<const Reporter> reporter, int cell) : m_reporter(std::move(reporter)), m_cell(cell)
{
}

void CellReport::say(int kind, const std::string& text) const
{
    m_reporter->message(m_cell, kind, text);
}

void CellReport::state(int fileKind, int state) const
{
    m_reporter->state(m_cell, fileKind, state);
}

void CellReport::progress(uint64_t done, uint64_t total)
{
    // A zero total is ignored, so the division below never divides by zero.
    if (total == 0)
        return;
    const int percent = int(done * 100 / total);
    if (percent == m_lastPercent)
        return;
    m_lastPercent = percent;
    // The record holds 32-bit numbers: large totals are counted in KiB, MiB, ...
    int shift = 0;
    // 6 GiB exceeds INT32_MAX, so the shift becomes 10 and both counts are sent in KiB (6291456
    // for the total).
    while ((total >> shift) > uint64_t(INT32_MAX))
        shift += 10;
    m_reporter->progress(m_cell, int32_t(total >> shift), int32_t(done >> shift));
}

void CellReport::recordLines(const FactoryRecord& record) const
{
    say(RecordLine, "TYPE:TestResult");
    say(RecordLine, "Project=" + record.model + "_" + record.packageVersion);
    say(MarkerLine, record.packageVersion);
    say(RecordLine, "TestStation=" + record.station);
    say(RecordLine, "SN=" + record.serial);
    say(RecordLine, "Operator=" + record.operatorName);
}

} // namespace marlow
