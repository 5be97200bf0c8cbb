#pragma once
#include <QByteArray>

// The busy box's animation: a ring of dots with a bright head running round,
// on white, which the box keys out as transparent.
namespace BusyAnimation {

QByteArray Gif();

} // namespace BusyAnimation
