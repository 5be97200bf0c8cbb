/*
 * Paints a one-line banner: Paint maps the designed colours through the contrast look, fills the
 * rectangle with a left-to-right gradient, then fits the text to the inset width. FittedFont
 * shrinks the font one pixel size at a time, and FittedText elides whatever still overflows at the
 * size reached. An optional shadow is drawn one pixel down and right before the text.
 */
#include "widgets/BannerPainter.h"

#include "widgets/ContrastLook.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>

namespace {

constexpr int kTextInset = 3;
const QColor kTextShadow(0, 0, 0, 120);

int PixelSizeOf(const QFont& font)
{
    // A font set in points reports a pixel size of -1, so its metrics height stands in.
    return font.pixelSize() > 0 ? font.pixelSize() : QFontMetrics(font).height();
}

} // namespace

BannerPainter::Colours BannerPainter::ForLook(const Colours& designed)
{
    const ContrastLook& look = ContrastLook::Instance();
    // Each gradient end is made readable against the text colour; the text colour itself is kept.
    return {look.Painted(designed.left, designed.text), look.Painted(designed.right, designed.text), designed.text};
}

QFont BannerPainter::FittedFont(const QFont& font, const QString& text, int width)
{
    QFont fitted = font;
    // A 14 px font tries 14 down to 10; the floor of 9 is never tried in the loop and is left to
    // the fallback below.
    for (int size = PixelSizeOf(font); size > kSmallestPixelSize; --size) {
        fitted.setPixelSize(size);
        if (QFontMetrics(fitted).horizontalAdvance(text) <= width)
            return fitted;
    }
    // qMin keeps a font already under the floor at its own size, so a 7 px font stays 7 px.
    fitted.setPixelSize(qMin(kSmallestPixelSize, PixelSizeOf(font)));
    return fitted;
}

QString BannerPainter::FittedText(const QFont& font, const QString& text, int width)
{
    return QFontMetrics(font).elidedText(text, Qt::ElideRight, width);
}

void BannerPainter::Paint(QPainter& painter, const QRect& banner, const Colours& designed, const QFont& font,
                          const QString& text, Qt::Alignment alignment, bool shadow)
{
    const Colours colours = ForLook(designed);
    QLinearGradient gradient(banner.topLeft(), banner.topRight());
    gradient.setColorAt(0, colours.left);
    gradient.setColorAt(1, colours.right);
    painter.fillRect(banner, gradient);
    // Text keeps kTextInset pixels clear of the left and right edges.
    const QRect textBox = banner.adjusted(kTextInset, 0, -kTextInset, 0);
    const QFont fitted = FittedFont(font, text, textBox.width());
    const QString shown = FittedText(fitted, text, textBox.width());
    const int flags = int(alignment) | Qt::TextSingleLine;
    painter.setFont(fitted);
    if (shadow) {
        painter.setPen(kTextShadow);
        painter.drawText(textBox.translated(1, 1), flags, shown);
    }
    painter.setPen(colours.text);
    painter.drawText(textBox, flags, shown);
}
