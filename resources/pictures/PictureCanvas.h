#pragma once
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

// One picture being drawn in the house style: shapes filled with a soft vertical
// gradient of their colour and framed by a darker line, symbols in white on them,
// so that each state differs in shape, not only in colour.
class PictureCanvas {
public:
    explicit PictureCanvas(int size);

    int Size() const { return m_image.width(); }
    QRectF Box() const { return QRectF(0, 0, Size(), Size()); }
    // Width of every frame line; it grows with the picture so large ones keep their weight.
    qreal Line() const { return m_line; }
    QPainter& Painter() { return m_painter; }

    // Fills the shape with the colour's gradient and frames it.
    void Fill(const QPainterPath& shape, const QColor& colour);
    // Fills without a frame, for details inside a shape.
    void Flat(const QPainterPath& shape, const QColor& colour);
    // Clears what the path covers, e.g. the gap between a badge and the object under it.
    void Erase(const QPainterPath& shape);
    // A round badge in the colour with the symbol (a path in the unit square) on it in white.
    void Badge(const QRectF& box, const QColor& colour, const QPainterPath& unitSymbol);

    // The path widened into an outline a line of this width would cover, round ends.
    static QPainterPath Stroke(const QPainterPath& centreLine, qreal width);

    QImage TakeImage();

private:
    QImage m_image;
    QPainter m_painter;
    qreal m_line;
};
