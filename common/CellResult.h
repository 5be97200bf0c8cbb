#pragma once

// How a cell's download ended, as its records keep it. A phone that fails once a
// Stop has been asked for was cut off by that Stop rather than failing by itself.
enum CellResult : int {
    ResultFailed = 0,
    ResultPassed = 1,
    ResultCutOff = 2,
};
