#pragma once
#include "common/CellStatus.h"
#include "common/ProgressForce.h"

// The list of the eight cells with their state pictures and progress bars.
class IProgressWindow {
public:
    virtual ~IProgressWindow() = default;

    // A state outside idle to failed changes nothing.
    virtual void ShowCellState(int cell, CellStatus state) = 0;
    // Unforced, a percentage equal to the one shown changes nothing; forced, it is
    // repainted in the colour of the state.
    virtual void ShowCellProgress(int cell, int percent, CellStatus state, ProgressForce force) = 0;
};
