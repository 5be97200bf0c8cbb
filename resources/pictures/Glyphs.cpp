/*
 * Builds badge symbols as QPainterPath shapes in the unit square, with y growing downward. Line
 * symbols are polylines passed through PictureCanvas::Stroke at a shared weight. Solid symbols are
 * filled shapes, and dots are ellipses united with the strokes. Placed maps any of them into a
 * real box, so one definition serves every badge size.
 */
#include "resources/pictures/Glyphs.h"

#include "resources/pictures/PictureCanvas.h"

#include <QPolygonF>
#include <QTransform>

namespace {

// Weight of a symbol's strokes, as a share of the badge.
constexpr qreal kStroke = 0.15;

// An open path through the points; it is not closed, so a stroke of it has two free ends.
QPainterPath polyline(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    return path;
}

QPainterPath dot(QPointF centre, qreal radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

QPainterPath roundedPolygon(std::initializer_list<QPointF> points, qreal rounding)
{
    QPainterPath outline = polyline(points);
    outline.closeSubpath();
    QPainterPath solid = outline;
    solid.setFillRule(Qt::WindingFill);
    // The filled polygon united with the stroke of its own outline. The shape therefore grows by
    // half the rounding width and its corners follow the stroke's joins.
    return solid.united(PictureCanvas::Stroke(outline, rounding));
}

} // namespace

namespace Glyphs {

QPainterPath Tick()
{
    // A two-segment tick with the short arm on the left; the whole stroke stays inside 0.27 to
    // 0.74.
    return PictureCanvas::Stroke(polyline({{0.27, 0.52}, {0.44, 0.69}, {0.74, 0.35}}), kStroke);
}

QPainterPath Cross()
{
    QPainterPath lines = polyline({{0.33, 0.33}, {0.67, 0.67}});
    lines.addPath(polyline({{0.67, 0.33}, {0.33, 0.67}}));
    return PictureCanvas::Stroke(lines, kStroke);
}

QPainterPath ArrowDown()
{
    QPainterPath lines = polyline({{0.5, 0.25}, {0.5, 0.72}});
    lines.addPath(polyline({{0.31, 0.53}, {0.5, 0.72}, {0.69, 0.53}}));
    return PictureCanvas::Stroke(lines, kStroke);
}

QPainterPath ArrowDownToBar()
{
    QPainterPath lines = polyline({{0.5, 0.22}, {0.5, 0.58}});
    lines.addPath(polyline({{0.34, 0.43}, {0.5, 0.59}, {0.66, 0.43}}));
    lines.addPath(polyline({{0.32, 0.76}, {0.68, 0.76}}));
    // Slightly thinner than the other symbols, so the arrow and the bar below it keep a visible
    // gap.
    return PictureCanvas::Stroke(lines, kStroke * 0.9);
}

QPainterPath Dash()
{
    return PictureCanvas::Stroke(polyline({{0.30, 0.5}, {0.70, 0.5}}), kStroke);
}

QPainterPath Play()
{
    return roundedPolygon({{0.40, 0.29}, {0.40, 0.71}, {0.73, 0.5}}, 0.06);
}

QPainterPath Square()
{
    QPainterPath square;
    // Filled rather than stroked: a rounded square 0.34 wide and centred at 0.5.
    square.addRoundedRect(QRectF(0.33, 0.33, 0.34, 0.34), 0.04, 0.04);
    return square;
}

QPainterPath Question()
{
    QPainterPath hook;
    hook.moveTo(0.37, 0.39);
    hook.cubicTo(0.37, 0.21, 0.63, 0.21, 0.63, 0.37);
    hook.cubicTo(0.63, 0.49, 0.50, 0.47, 0.50, 0.58);
    // The hook is drawn thinner than kStroke so that it does not merge with the dot below it.
    return PictureCanvas::Stroke(hook, kStroke * 0.85).united(dot({0.5, 0.75}, 0.075));
}

QPainterPath Info()
{
    // The bar sits below its dot; in Exclamation the order is the other way round.
    return PictureCanvas::Stroke(polyline({{0.5, 0.46}, {0.5, 0.74}}), kStroke).united(dot({0.5, 0.28}, 0.08));
}

QPainterPath Exclamation()
{
    return PictureCanvas::Stroke(polyline({{0.5, 0.26}, {0.5, 0.54}}), kStroke).united(dot({0.5, 0.73}, 0.08));
}

QPainterPath Plug()
{
    QPainterPath body;
    body.addRoundedRect(QRectF(0.33, 0.40, 0.34, 0.22), 0.05, 0.05);
    QPainterPath lines = polyline({{0.42, 0.25}, {0.42, 0.40}});
    lines.addPath(polyline({{0.58, 0.25}, {0.58, 0.40}}));
    const QPainterPath prongs = PictureCanvas::Stroke(lines, 0.08);
    const QPainterPath cable = PictureCanvas::Stroke(polyline({{0.5, 0.62}, {0.5, 0.80}}), 0.09);
    return body.united(prongs).united(cable);
}

QPainterPath Bolt()
{
    return roundedPolygon({{0.56, 0.17}, {0.31, 0.55}, {0.48, 0.55}, {0.43, 0.83}, {0.69, 0.44}, {0.52, 0.44}}, 0.04);
}

QPainterPath Placed(const QPainterPath& unitPath, const QRectF& box)
{
    // The translation applies after the scale, so unit point (x, y) goes to (left + x·width, top +
    // y·height). In a box at (10, 20) that is 32 wide and 32 high, the centre (0.5, 0.5) lands on
    // (26, 36).
    return QTransform::fromTranslate(box.left(), box.top()).scale(box.width(), box.height()).map(unitPath);
}

} // namespace Glyphs
