/*
 * Draws one square picture into a transparent image through a QPainter that stays bound to it for
 * the canvas's whole life. Fill, Flat and Badge set the painter's pen and brush afresh before each
 * drawing, so their results do not depend on the order of earlier calls; Erase saves and restores
 * the painter around its change. The frame line width comes from the size alone. TakeImage ends
 * the painter and hands back a copy, so it is the last call made on a canvas.
 */
#include "resources/pictures/PictureCanvas.h"

#include "resources/pictures/Glyphs.h"

#include <QLinearGradient>
#include <QPainterPathStroker>

namespace {

// The premultiplied format is the one QPainter draws into most directly, and the transparent fill
// leaves every pixel no shape covers see-through in the saved picture.
QImage transparentImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

// m_image is declared before m_painter, so it is already filled when the painter binds to it; the
// line is size/24 but never under one pixel, e.g. 16 gives 1 and 48 gives 2.
PictureCanvas::PictureCanvas(int size)
    : m_image(transparentImage(size))
    , m_painter(&m_image)
    , m_line(qMax(1.0, size / 24.0))
{
    m_painter.setRenderHint(QPainter::Antialiasing);
}

void PictureCanvas::Fill(const QPainterPath& shape, const QColor& colour)
{
    // The gradient runs from the top to the bottom of the shape's own bounds, lighter(122) above
    // and darker(106) below, so every shape gets the same shading whatever its place on the
    // canvas.
    const QRectF bounds = shape.boundingRect();
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
    gradient.setColorAt(0, colour.lighter(122));
    gradient.setColorAt(1, colour.darker(106));
    m_painter.setPen(QPen(colour.darker(155), m_line, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    m_painter.setBrush(gradient);
    m_painter.drawPath(shape);
}

void PictureCanvas::Flat(const QPainterPath& shape, const QColor& colour)
{
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(colour);
    m_painter.drawPath(shape);
}

void PictureCanvas::Erase(const QPainterPath& shape)
{
    // save and restore keep the Clear mode from leaking into later drawings; in Clear mode the
    // colour passed to Flat has no effect, and the covered pixels become fully transparent.
    m_painter.save();
    m_painter.setCompositionMode(QPainter::CompositionMode_Clear);
    Flat(shape, Qt::black);
    m_painter.restore();
}

void PictureCanvas::Badge(const QRectF& box, const QColor& colour, const QPainterPath& unitSymbol)
{
    QPainterPath disc;
    // The pen straddles the path, so shrinking the disc by half a line on each side keeps its
    // frame inside the box.
    disc.addEllipse(box.adjusted(m_line / 2, m_line / 2, -m_line / 2, -m_line / 2));
    Fill(disc, colour);
    Flat(Glyphs::Placed(unitSymbol, box), Qt::white);
}

QPainterPath PictureCanvas::Stroke(const QPainterPath& centreLine, qreal width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    // simplified merges the overlapping parts of the stroke into one outline, so filling it draws
    // no frame lines inside the shape.
    return stroker.createStroke(centreLine).simplified();
}

QImage PictureCanvas::TakeImage()
{
    // end() finishes the painting before the image is read; the conversion yields a straight-alpha
    // copy for saving.
    m_painter.end();
    return m_image.convertToFormat(QImage::Format_ARGB32);
}
