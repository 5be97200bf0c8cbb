#pragma once

// A station has eight cells, numbered 0 to 7; every per-cell table is this long.
inline constexpr int kCellCount = 8;

// Whether a number the engine or a window gives names a cell.
constexpr bool IsCell(int cell)
{
    return cell >= 0 && cell < kCellCount;
}
