#pragma once
#include "common/CellCount.h"
#include "common/CellLinkState.h"
#include "common/CellStatus.h"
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
    CellStates();

    void disconnectAll();
    void resetRunStates();
    void resetProgress();

    // The readers answer for any index, with the idle value outside 0 to 7; the
    // writers take a valid cell.
    CellStatus runState(int cell) const;
    void setRunState(int cell, CellStatus state);
    bool anyRunning() const;
    CellLinkState linkState(int cell) const;
    // False when the cell already had that link.
    bool changeLink(int cell, CellLinkState link);
    int progress(int cell) const;
    void setProgress(int cell, int percent);

    // A cell's result is taken once per run; a run begins when the cell starts
    // running, when a phone is attached to it, and at Start. True for the first
    // result of the run.
    bool takeResult(int cell);
    // True the first time a run's result comes again, so it is told once.
    bool firstRepeatedResult(int cell);

    struct Line {
        QString text;
        LineColour colour;
    };
    // Running takes the cell's start time now. Passed and failed (finished) give
    // the record lines of start, finish and spent time, then the elapsed-time line;
    // other states give nothing.
    std::vector<Line> timeCell(int cell, CellStatus state);

private:
    std::array<CellStatus, kCellCount> m_runState{};
    std::array<CellLinkState, kCellCount> m_linkState{};
    std::array<int, kCellCount> m_progress{};
    std::array<QDateTime, kCellCount> m_startTime{};
    enum class Result { Open, Taken, Repeated };
    std::array<Result, kCellCount> m_result{};
};
