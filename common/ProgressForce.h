#pragma once

// Whether the progress window repaints a percentage it already shows: a running
// report that repeats changes nothing, a cell's final value is painted in its new
// colour even when the percentage stays.
enum ProgressForce : int {
    ShowIfChanged = 0,
    ShowForced = 1,
};
