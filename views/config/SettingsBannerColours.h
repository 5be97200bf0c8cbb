#pragma once
#include "common/LineColour.h"
#include "widgets/BannerPainter.h"

class QPalette;

// The colours of a settings page's banner: the gradient from the role table, under
// text in the light edge colour of the page's buttons.
BannerPainter::Colours SettingsBannerColours(RgbColour left, RgbColour right, const QPalette& palette);
