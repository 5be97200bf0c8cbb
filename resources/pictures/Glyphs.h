#pragma once
#include <QPainterPath>
#include <QRectF>

// Symbols as solid shapes in the unit square, sized to sit on a badge that fills
// the square. Each state has its own outline: a colour-blind operator reads
// a tick, a cross, an arrow or a plug without the colour.
namespace Glyphs {

QPainterPath Tick();
QPainterPath Cross();
QPainterPath ArrowDown();
QPainterPath ArrowDownToBar();
QPainterPath Dash();
QPainterPath Play();
QPainterPath Square();
QPainterPath Question();
QPainterPath Info();
QPainterPath Exclamation();
QPainterPath Plug();
QPainterPath Bolt();

// The unit-square path scaled and moved into the box.
QPainterPath Placed(const QPainterPath& unitPath, const QRectF& box);

} // namespace Glyphs
