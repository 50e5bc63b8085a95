#include "peru/gui/parseColor.h"

#include "peru/CParseError.h"
#include "peru/numberConversion.h"

namespace peru::gui {

Color parseColor(const String& text) {
    if (text->isNull() || text->getLength() != 7 || text->charAt(0) != '#') {
        throw CParseError(String("Error parsing color value."));
    }
    int digits = 0;
    // The integer reader throws its own "Error parsing integer." when not one
    // digit can be read.
    const uint32_t value = parseUnsignedPrefix(text.substring(1), &digits, 16);
    if (digits != 6) throw CParseError(String("Error parsing color value."));
    const uint32_t red = (value >> 16) & 0xFF;
    const uint32_t green = (value >> 8) & 0xFF;
    const uint32_t blue = value & 0xFF;
    return red | (green << 8) | (blue << 16);
}

}  // namespace peru::gui
