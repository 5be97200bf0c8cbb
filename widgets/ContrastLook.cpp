/*
 * Holds the program-wide contrast setting and the colour maths behind it. Luminance uses the sRGB
 * linearisation and weights that WCAG uses, Ratio compares two luminances, and Readable moves a
 * colour's HSL lightness towards white or black by bisection until Ratio reaches the target.
 * Painted applies Readable only while the high-contrast flag is set, and SetHighContrast emits
 * Changed only when the flag really changes.
 */
#include "widgets/ContrastLook.h"

#include <QtMath>

namespace {

double Linear(double channel)
{
    // sRGB channel to linear light: a straight slope near black, a 2.4 power curve above.
    return channel <= 0.04045 ? channel / 12.92 : qPow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

QColor WithLightness(const QColor& colour, double lightness)
{
    const QColor hsl = colour.toHsl();
    return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), qBound(0.0, lightness, 1.0)).toRgb();
}

} // namespace

ContrastLook& ContrastLook::Instance()
{
    // A function-local static: the one instance is built on the first call.
    static ContrastLook look;
    return look;
}

void ContrastLook::SetHighContrast(bool on)
{
    // Setting the same value again emits nothing, so listeners do not repaint for no change.
    if (m_high == on)
        return;
    m_high = on;
    emit Changed(on);
}

double ContrastLook::Ratio(const QColor& first, const QColor& second)
{
    const double a = Luminance(first);
    const double b = Luminance(second);
    // The 0.05 offsets bound the ratio: white against black gives 1.05 / 0.05 = 21, and equal
    // colours give 1.
    return (qMax(a, b) + 0.05) / (qMin(a, b) + 0.05);
}

// Lighter against a dark colour, darker against a light one; the side with more
// room wins when the colour could go either way. Halving the step finds the
// least change that reaches the ratio.
QColor ContrastLook::Readable(const QColor& colour, const QColor& against, double ratio)
{
    if (Ratio(colour, against) >= ratio)
        return colour.toRgb();
    // The direction is whichever extreme contrasts more with the other colour.
    const bool lighter = Ratio(Qt::white, against) >= Ratio(Qt::black, against);
    const double start = colour.toHsl().lightnessF();
    double near = start;
    double far = lighter ? 1.0 : 0.0;
    // When even full white or full black misses the ratio, that extreme is the best available and
    // is returned.
    if (Ratio(WithLightness(colour, far), against) < ratio)
        return WithLightness(colour, far);
    // far always holds a lightness that meets the ratio and near one that does not; 20 halvings
    // leave a gap under a millionth of the start.
    for (int step = 0; step < 20; ++step) {
        const double middle = (near + far) / 2;
        if (Ratio(WithLightness(colour, middle), against) >= ratio)
            far = middle;
        else
            near = middle;
    }
    return WithLightness(colour, far);
}

QColor ContrastLook::Painted(const QColor& colour, const QColor& against) const
{
    return m_high ? Readable(colour, against) : colour;
}

bool ContrastLook::DesktopAsksForHighContrast()
{
    // Only the GTK_THEME environment variable is read, without regard to case.
    return qEnvironmentVariable("GTK_THEME").contains(QStringLiteral("HighContrast"), Qt::CaseInsensitive);
}
