#pragma once

// Whether a device is plugged into a cell, as the controller keeps it per cell.
// The engine reports a device with the opposite numbers (1 attached, 0 removed);
// the event dispatch converts its report into these.
enum CellLinkState : int {
    CellConnected = 0,
    CellDisconnected = 1,
};
