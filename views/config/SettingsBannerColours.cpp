/*
 * Turns the two RGB gradient ends into QColors and pairs them with the palette's button-highlight
 * colour for the banner.
 */
#include "views/config/SettingsBannerColours.h"

#include "widgets/SystemColors.h"

namespace {

QColor Colour(RgbColour colour)
{
    return QColor(colour.red, colour.green, colour.blue);
}

} // namespace

BannerPainter::Colours SettingsBannerColours(RgbColour left, RgbColour right, const QPalette& palette)
{
    return {Colour(left), Colour(right), SystemColors::ButtonHighlight(palette)};
}
