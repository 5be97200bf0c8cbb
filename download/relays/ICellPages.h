#pragma once
#include "common/CellResult.h"
#include "common/LineColour.h"

#include <QString>

// The message logger page with its eight cell pages.
class ICellPages {
public:
    virtual ~ICellPages() = default;

    // Classifies the line by its colour and shows or collects it.
    virtual void AppendCellMessage(int cell, const QString& text, RgbColour colour) = 0;
    virtual void ShowPage(int cell) = 0;
    // Empties the cell's page and record lines and resets its serial number.
    virtual void ClearCellPage(int cell) = 0;
    // Writes the cell's screen dump, then its test records. False when either
    // could not be written (the operator has been told why).
    virtual bool WriteRecords(int cell, const QString& modelName, CellResult result) = 0;
};
