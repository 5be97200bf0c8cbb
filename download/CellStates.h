#pragma once
#include "common/LineColour.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <vector>

// The eight cells as the engine's reports leave them: run and link state, the last
// percentage shown and when each download started, and from that start the lines
// that time a finished download. State only: the controller decides what the
// windows are told, so the per-cell rules read here without them.
class CellStates {
public:
    static constexpr int kCellCount = 8;
    static bool isCell(int cell);

    CellStates();

    void disconnectAll();
    void resetRunStates();
    void resetProgress();

    // The readers answer for any index, with the idle value outside 0 to 7; the
    // writers take a valid cell.
    int runState(int cell) const;
    void setRunState(int cell, int state);
    bool anyRunning() const;
    int linkState(int cell) const;
    // False when the cell already had that link.
    bool changeLink(int cell, int link);
    int progress(int cell) const;
    void setProgress(int cell, int percent);

    struct Line {
        QString text;
        LineColour colour;
    };
    // State 1 takes the cell's start time now. States 2 and 3 (finished) give the
    // record lines of start, finish and spent time, then the elapsed-time line;
    // other states give nothing.
    std::vector<Line> timeCell(int cell, int state);

private:
    std::array<int, kCellCount> m_runState{};
    std::array<int, kCellCount> m_linkState{};
    std::array<int, kCellCount> m_progress{};
    std::array<QDateTime, kCellCount> m_startTime{};
};
