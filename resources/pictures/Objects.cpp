/*
 * Draws each object picture onto a PictureCanvas inside the given box. Every shape is built in the
 * unit square from small helpers and placed into the box with Glyphs::Placed. It is then painted
 * through the canvas's Fill or Flat. Pictures are drawn in layers, so in each function a later
 * call covers what came before, and the order of the calls decides what shows.
 */
#include "resources/pictures/Objects.h"

#include "resources/pictures/Glyphs.h"
#include "resources/pictures/Palette.h"
#include "resources/pictures/PictureCanvas.h"

#include <QPolygonF>
#include <QTransform>

#include <cmath>
#include <numbers>

namespace {

// Shapes below are built in the unit square, then placed in the box.

QPainterPath polygon(std::initializer_list<QPointF> points)
{
    // Closed, unlike polyline below, so the shape can be filled as an area.
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

// Unlike the helper in Glyphs, this one returns the stroked outline at the given width, ready to
// fill.
QPainterPath polyline(std::initializer_list<QPointF> points, qreal width)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    return PictureCanvas::Stroke(path, width);
}

QPainterPath rounded(qreal x, qreal y, qreal w, qreal h, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), radius, radius);
    return path;
}

QPainterPath circle(qreal x, qreal y, qreal radius)
{
    QPainterPath path;
    path.addEllipse(QPointF(x, y), radius, radius);
    return path;
}

// Rotates about the centre of the unit square, so the turned shape stays in the same box.
QPainterPath turned(const QPainterPath& path, qreal degrees)
{
    return QTransform().translate(0.5, 0.5).rotate(degrees).translate(-0.5, -0.5).map(path);
}

// fill and flat only differ in which canvas call they make; both place the unit shape into the box
// first.
void fill(PictureCanvas& canvas, const QRectF& box, const QPainterPath& unitShape, const QColor& colour)
{
    canvas.Fill(Glyphs::Placed(unitShape, box), colour);
}

void flat(PictureCanvas& canvas, const QRectF& box, const QPainterPath& unitShape, const QColor& colour)
{
    canvas.Flat(Glyphs::Placed(unitShape, box), colour);
}

QPainterPath phoneBody()
{
    return rounded(0.22, 0.04, 0.56, 0.92, 0.10);
}

QPainterPath tile()
{
    return rounded(0.05, 0.05, 0.90, 0.90, 0.16);
}

} // namespace

namespace Objects {

void Phone(PictureCanvas& canvas, const QRectF& box)
{
    fill(canvas, box, phoneBody(), Palette::kBody);
    flat(canvas, box, rounded(0.30, 0.13, 0.40, 0.66, 0.03), Palette::kScreen);
    // A lighter wedge over the top of the screen, drawn after the screen so it lies on it.
    flat(canvas, box, polygon({{0.30, 0.13}, {0.70, 0.13}, {0.70, 0.30}, {0.30, 0.52}}), Palette::kScreen.lighter(118));
    flat(canvas, box, circle(0.5, 0.875, 0.045), Palette::kBody.lighter(190));
}

void EmptyPhoneSlot(PictureCanvas& canvas, const QRectF& box)
{
    const QPainterPath body = Glyphs::Placed(phoneBody(), box);
    canvas.Flat(body, Palette::kIdle.lighter(165));
    QPainter& painter = canvas.Painter();
    QPen dashed(Palette::kIdle.darker(115), canvas.Line(), Qt::DashLine, Qt::FlatCap, Qt::RoundJoin);
    // The dash pattern is measured in pen widths: three widths drawn, then two left empty.
    dashed.setDashPattern({3.0, 2.0});
    painter.setPen(dashed);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(body);
}

void Gear(PictureCanvas& canvas, const QRectF& box)
{
    // Eight teeth, one every 45°. Each tooth reaches from 0.05 to 0.27, overlapping the body
    // circle, whose top is at 0.18.
    QPainterPath gear = circle(0.5, 0.5, 0.32);
    for (int tooth = 0; tooth < 8; ++tooth)
        gear = gear.united(turned(rounded(0.42, 0.05, 0.16, 0.22, 0.03), tooth * 45.0));
    // The centre hole is cut after the teeth are united, so no tooth can fill it back in.
    fill(canvas, box, gear.subtracted(circle(0.5, 0.5, 0.13)), Palette::kMetal.darker(110));
}

void Folder(PictureCanvas& canvas, const QRectF& box)
{
    fill(canvas, box, polygon({{0.06, 0.18}, {0.38, 0.18}, {0.46, 0.27}, {0.92, 0.27}, {0.92, 0.84}, {0.06, 0.84}}),
        Palette::kFolder.darker(115));
    // The front flap is drawn after the back and leans right, so the back panel shows only above
    // and behind it.
    fill(canvas, box, polygon({{0.16, 0.40}, {0.98, 0.40}, {0.88, 0.84}, {0.04, 0.84}}), Palette::kFolder);
}

void Floppy(PictureCanvas& canvas, const QRectF& box)
{
    // A square with the top-right corner cut. The shutter, its window and the label are drawn on
    // top in that order.
    fill(canvas, box, polygon({{0.08, 0.08}, {0.76, 0.08}, {0.92, 0.24}, {0.92, 0.92}, {0.08, 0.92}}), Palette::kWorking);
    flat(canvas, box, rounded(0.26, 0.12, 0.44, 0.26, 0.02), Palette::kMetal.lighter(130));
    flat(canvas, box, rounded(0.52, 0.16, 0.10, 0.18, 0.01), Palette::kWorking.darker(130));
    flat(canvas, box, rounded(0.20, 0.54, 0.60, 0.34, 0.03), Palette::kPaper);
}

void Eraser(PictureCanvas& canvas, const QRectF& box)
{
    flat(canvas, box, polyline({{0.10, 0.90}, {0.90, 0.90}}, 0.07), Palette::kPaperLine);
    // Both halves turn -35° about the centre, and they share a y range, so they stay joined along
    // their common edge.
    fill(canvas, box, turned(rounded(0.10, 0.30, 0.36, 0.30, 0.05), -35), Palette::kEraser);
    fill(canvas, box, turned(rounded(0.46, 0.30, 0.44, 0.30, 0.05), -35), Palette::kWorking);
}

void Padlock(PictureCanvas& canvas, const QRectF& box)
{
    QPainterPath shackle;
    shackle.moveTo(0.31, 0.50);
    shackle.lineTo(0.31, 0.32);
    shackle.cubicTo(0.31, 0.08, 0.69, 0.08, 0.69, 0.32);
    shackle.lineTo(0.69, 0.50);
    fill(canvas, box, PictureCanvas::Stroke(shackle, 0.11), Palette::kMetal);
    const QPainterPath keyhole = circle(0.5, 0.62, 0.075).united(polygon({{0.46, 0.64}, {0.54, 0.64}, {0.56, 0.82}, {0.44, 0.82}}));
    // The body is drawn after the shackle and starts at 0.44, so it covers the shackle's ends at
    // 0.50.
    fill(canvas, box, rounded(0.16, 0.44, 0.68, 0.50, 0.08), Palette::kWarning);
    flat(canvas, box, keyhole, Palette::kBody);
}

void Person(PictureCanvas& canvas, const QRectF& box)
{
    fill(canvas, box, circle(0.5, 0.29, 0.19), Palette::kWorking);
    QPainterPath shoulders;
    shoulders.moveTo(0.12, 0.95);
    shoulders.cubicTo(0.12, 0.64, 0.30, 0.55, 0.5, 0.55);
    shoulders.cubicTo(0.70, 0.55, 0.88, 0.64, 0.88, 0.95);
    shoulders.closeSubpath();
    fill(canvas, box, shoulders, Palette::kWorking);
}

void Chip(PictureCanvas& canvas, const QRectF& box)
{
    // Pins two sixteenths wide with gaps of one, so that at 16 pixels they stay apart.
    QPainterPath pins;
    // Three pins in each direction, each 2/16 wide at 4–6, 7–9 and 10–12 sixteenths, which leaves
    // one-sixteenth gaps between them.
    for (const qreal along : {5.0 / 16, 8.0 / 16, 11.0 / 16}) {
        pins.addRect(QRectF(1.0 / 16, along - 1.0 / 16, 14.0 / 16, 2.0 / 16));
        pins.addRect(QRectF(along - 1.0 / 16, 1.0 / 16, 2.0 / 16, 14.0 / 16));
    }
    flat(canvas, box, pins, Palette::kMetal);
    // The body from 3.5 to 12.5 sixteenths covers the middle of the pins and leaves their ends
    // showing on all four sides.
    fill(canvas, box, rounded(3.5 / 16, 3.5 / 16, 9.0 / 16, 9.0 / 16, 1.0 / 16), Palette::kBody);
    flat(canvas, box, circle(5.5 / 16, 5.5 / 16, 0.9 / 16), Palette::kBody.lighter(200));
}

void Wrench(PictureCanvas& canvas, const QRectF& box)
{
    const QPainterPath handle = polyline({{0.20, 0.82}, {0.56, 0.46}}, 0.17);
    const QPainterPath head = circle(0.66, 0.36, 0.23);
    // A rounded rectangle turned 45° about (0.76, 0.26) and cut out of the head, which makes the
    // jaw's opening at the upper right.
    const QPainterPath jaw = QTransform().translate(0.76, 0.26).rotate(45).map(rounded(-0.08, -0.20, 0.16, 0.34, 0.03));
    fill(canvas, box, handle.united(head).subtracted(jaw), Palette::kMetal.darker(105));
}

void CodeBrackets(PictureCanvas& canvas, const QRectF& box)
{
    QPainterPath strokes = polyline({{0.37, 0.31}, {0.20, 0.5}, {0.37, 0.69}}, 0.11);
    strokes.addPath(polyline({{0.57, 0.27}, {0.43, 0.73}}, 0.11));
    strokes.addPath(polyline({{0.63, 0.31}, {0.80, 0.5}, {0.63, 0.69}}, 0.11));
    fill(canvas, box, tile(), Palette::kCode);
    flat(canvas, box, strokes, Qt::white);
}

void Package(PictureCanvas& canvas, const QRectF& box)
{
    fill(canvas, box, polygon({{0.10, 0.28}, {0.5, 0.46}, {0.5, 0.94}, {0.10, 0.74}}), Palette::kPackage);
    fill(canvas, box, polygon({{0.5, 0.46}, {0.90, 0.28}, {0.90, 0.74}, {0.5, 0.94}}), Palette::kPackage.darker(122));
    fill(canvas, box, polygon({{0.5, 0.08}, {0.90, 0.28}, {0.5, 0.46}, {0.10, 0.28}}), Palette::kPackage.lighter(125));
    // A strip of tape across the top face, drawn last so it lies over it.
    flat(canvas, box, polygon({{0.27, 0.19}, {0.35, 0.155}, {0.75, 0.355}, {0.67, 0.39}}), Palette::kPaper);
}

void Pin(PictureCanvas& canvas, const QRectF& box)
{
    QPainterPath drop;
    drop.moveTo(0.5, 0.95);
    drop.cubicTo(0.38, 0.72, 0.18, 0.58, 0.18, 0.37);
    drop.cubicTo(0.18, 0.16, 0.34, 0.05, 0.5, 0.05);
    drop.cubicTo(0.66, 0.05, 0.82, 0.16, 0.82, 0.37);
    drop.cubicTo(0.82, 0.58, 0.62, 0.72, 0.5, 0.95);
    drop.closeSubpath();
    // The drop is drawn with four curves from its point at the bottom and has a round hole near
    // the top.
    fill(canvas, box, drop.subtracted(circle(0.5, 0.37, 0.12)), Palette::kPin);
}

void Tag(PictureCanvas& canvas, const QRectF& box)
{
    const QPainterPath tag = polygon({{0.08, 0.50}, {0.46, 0.10}, {0.90, 0.10}, {0.90, 0.54}, {0.50, 0.92}});
    fill(canvas, box, tag.subtracted(circle(0.70, 0.30, 0.08)), Palette::kTag);
}

void Sliders(PictureCanvas& canvas, const QRectF& box)
{
    // Each row's knob sits at a different position, so the three sliders do not line up.
    const qreal knobs[] = {0.34, 0.68, 0.48};
    for (int row = 0; row < 3; ++row) {
        const qreal y = 0.22 + row * 0.28;
        flat(canvas, box, polyline({{0.10, y}, {0.90, y}}, 0.08), Palette::kPaperLine);
        fill(canvas, box, circle(knobs[row], y, 0.11), Palette::kWorking);
    }
}

void MessageLog(PictureCanvas& canvas, const QRectF& box)
{
    fill(canvas, box, rounded(0.12, 0.06, 0.76, 0.88, 0.06), Palette::kPaper);
    // One dot per row, in working, passed and failed colours, top to bottom.
    const QColor levels[] = {Palette::kWorking, Palette::kPassed, Palette::kFailed};
    for (int row = 0; row < 3; ++row) {
        const qreal y = 0.28 + row * 0.22;
        flat(canvas, box, circle(0.30, y, 0.08), levels[row]);
        flat(canvas, box, polyline({{0.45, y}, {0.74, y}}, 0.08), Palette::kPaperLine);
    }
}

void Checklist(PictureCanvas& canvas, const QRectF& box)
{
    fill(canvas, box, rounded(0.14, 0.10, 0.72, 0.86, 0.06), Palette::kPackage);
    flat(canvas, box, rounded(0.22, 0.20, 0.56, 0.68, 0.03), Palette::kPaper);
    // The clip overlaps the top edge of the board; it is drawn after the paper so it lies over
    // both.
    fill(canvas, box, rounded(0.35, 0.04, 0.30, 0.14, 0.04), Palette::kMetal);
    for (int row = 0; row < 3; ++row) {
        const qreal y = 0.37 + row * 0.18;
        flat(canvas, box, polyline({{0.28, y}, {0.33, y + 0.05}, {0.42, y - 0.05}}, 0.07), Palette::kPassed);
        flat(canvas, box, polyline({{0.50, y}, {0.70, y}}, 0.07), Palette::kPaperLine);
    }
}

void Document(PictureCanvas& canvas, const QRectF& box)
{
    fill(canvas, box, polygon({{0.18, 0.06}, {0.60, 0.06}, {0.82, 0.28}, {0.82, 0.94}, {0.18, 0.94}}), Palette::kPaper);
    // The folded corner fills the triangle that the body's cut corner leaves.
    flat(canvas, box, polygon({{0.60, 0.06}, {0.60, 0.28}, {0.82, 0.28}}), Palette::kPaperLine.lighter(125));
    for (const qreal y : {0.46, 0.62, 0.78})
        flat(canvas, box, polyline({{0.31, y}, {0.69, y}}, 0.07), Palette::kPaperLine);
}

void StopSign(PictureCanvas& canvas, const QRectF& box)
{
    QPolygonF corners;
    for (int corner = 0; corner < 8; ++corner) {
        // Starting at 22.5° puts flat edges at the top, bottom and sides; the corners lie 0.45
        // from the centre.
        const qreal angle = (22.5 + corner * 45.0) * std::numbers::pi / 180.0;
        corners << QPointF(0.5 + 0.45 * std::cos(angle), 0.5 + 0.45 * std::sin(angle));
    }
    QPainterPath octagon;
    octagon.addPolygon(corners);
    octagon.closeSubpath();
    fill(canvas, box, octagon, Palette::kFailed);
    // The Glyphs square is unit-square sized like these shapes, so it lands centred in the
    // octagon.
    flat(canvas, box, Glyphs::Square(), Qt::white);
}

void BoldTick(PictureCanvas& canvas, const QRectF& box)
{
    fill(canvas, box, polyline({{0.16, 0.52}, {0.40, 0.76}, {0.84, 0.26}}, 0.22), Palette::kPassed);
}

void BoldCross(PictureCanvas& canvas, const QRectF& box)
{
    QPainterPath strokes = polyline({{0.22, 0.22}, {0.78, 0.78}}, 0.22);
    fill(canvas, box, strokes.united(polyline({{0.78, 0.22}, {0.22, 0.78}}, 0.22)), Palette::kFailed);
}

void ChineseLetter(PictureCanvas& canvas, const QRectF& box)
{
    // On the sixteenth grid, so that at its own size every stroke is two whole pixels.
    constexpr qreal kWidth = 2.0 / 16;
    // The box runs from 4/16 to 12/16, with horizontals at 5/16 and 11/16 and a vertical from 2/16
    // to 14/16. Strokes of width 2/16 centred on these lines cover whole pixels.
    QPainterPath strokes = polyline({{0.25, 0.3125}, {0.75, 0.3125}, {0.75, 0.6875}, {0.25, 0.6875}, {0.25, 0.3125}}, kWidth);
    strokes.addPath(polyline({{0.5, 0.125}, {0.5, 0.875}}, kWidth));
    fill(canvas, box, tile(), Palette::kChineseRed);
    flat(canvas, box, strokes, Qt::white);
}

void EnglishLetters(PictureCanvas& canvas, const QRectF& box)
{
    // A letter E drawn as an open bracket with a middle bar, then an N from two uprights joined by
    // a diagonal.
    QPainterPath strokes = polyline({{0.42, 0.30}, {0.22, 0.30}, {0.22, 0.70}, {0.42, 0.70}}, 0.10);
    strokes.addPath(polyline({{0.22, 0.50}, {0.38, 0.50}}, 0.10));
    strokes.addPath(polyline({{0.57, 0.70}, {0.57, 0.30}, {0.79, 0.70}, {0.79, 0.30}}, 0.10));
    fill(canvas, box, tile(), Palette::kWorking);
    flat(canvas, box, strokes, Qt::white);
}

} // namespace Objects
