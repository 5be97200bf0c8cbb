#pragma once
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

// A banner of one line of light text on a horizontal gradient, as the settings
// pages head themselves. The font shrinks until the line fits (then the text
// ends in an ellipsis), and in the high-contrast look the gradient darkens,
// keeping its hues, until the text reaches the ratio on both of its ends.
class BannerPainter {
public:
    struct Colours {
        QColor left;
        QColor right;
        QColor text;
    };

    static constexpr int kSmallestPixelSize = 9;

    // The colours to paint with in the look in force.
    static Colours ForLook(const Colours& designed);
    // The font at the largest pixel size, up to its own, at which the text fits the width.
    static QFont FittedFont(const QFont& font, const QString& text, int width);
    // The text as it fits the width in that font: whole, or cut with an ellipsis.
    static QString FittedText(const QFont& font, const QString& text, int width);
    // Paints the banner; a shadow under the text when asked.
    static void Paint(QPainter& painter, const QRect& banner, const Colours& designed, const QFont& font,
                      const QString& text, Qt::Alignment alignment, bool shadow);
};
