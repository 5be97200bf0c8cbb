#pragma once
#include "common/CellStatus.h"

// The list of the eight cells with their state pictures and progress bars.
class IProgressWindow {
public:
    virtual ~IProgressWindow() = default;

    // A state outside idle to failed changes nothing.
    virtual void ShowCellState(int cell, CellStatus state) = 0;
    // force 0: a percentage equal to the one shown changes nothing; force 1
    // repaints it in the colour of the state.
    virtual void ShowCellProgress(int cell, int percent, CellStatus state, int force) = 0;
};
