#pragma once

// What the cell grid and the progress window show for a cell, and the run state
// the controller keeps per cell. 0 and 1 carry two names: the grid hears a device
// attached or removed with the same numbers as a download running or idle.
enum CellStatus : int {
    CellIdle = 0,
    CellNoDevice = 0,
    CellRunning = 1,
    CellAttached = 1,
    CellPassed = 2,
    CellFailed = 3,
};
