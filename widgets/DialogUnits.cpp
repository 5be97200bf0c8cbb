/*
 * Converts dialog units into pixels from the measured average letter width and the line height of
 * a given font.
 */
#include "widgets/DialogUnits.h"

#include <QFontMetricsF>

#include <cmath>

namespace {

// The average is taken over the 52 letters, as the dialog system measures it.
double AverageLetterWidth(const QFontMetricsF& metrics)
{
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // The advance of all 52 letters divided by 52.
    return metrics.horizontalAdvance(letters) / letters.size();
}

} // namespace

DialogUnits::DialogUnits(const QFont& font)
    : m_averageCharWidth(AverageLetterWidth(QFontMetricsF(font)))
    , m_charHeight(qRound(QFontMetricsF(font).height()))
{
}

QFont DialogUnits::DialogFont()
{
    QFont font(QStringLiteral("MS Shell Dlg"), 8);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

int DialogUnits::x(int units) const
{
    // A horizontal unit is a quarter of the average width: with a width of 6.0, x(10) is
    // lround(15.0), which is 15.
    return int(std::lround(units * m_averageCharWidth / 4.0));
}

int DialogUnits::y(int units) const
{
    // A vertical unit is an eighth of the height: with a height of 13, y(8) is 13.
    return int(std::lround(units * m_charHeight / 8.0));
}

QRect DialogUnits::rect(int left, int top, int width, int height) const
{
    return QRect(x(left), y(top), x(width), y(height));
}

QSize DialogUnits::size(int width, int height) const
{
    return QSize(x(width), y(height));
}
