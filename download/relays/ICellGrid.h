#pragma once
#include "common/CellStatus.h"

// The strip of eight cell buttons.
class ICellGrid {
public:
    virtual ~ICellGrid() = default;

    // Passed and failed also write the cell's result to the general list.
    virtual void ShowCellStatus(int cell, CellStatus status) = 0;
};
