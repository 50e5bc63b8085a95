#pragma once
// Colour values from text.

#include "peru/String.h"
#include "peru/gui/IRGBAImage.h"

namespace peru::gui {

// Reads "#RRGGBB" (hexadecimal digits in either case) into a colour value
// with red in bits 0-7; throws CParseError for any other text.
Color parseColor(const String& text);

}  // namespace peru::gui
