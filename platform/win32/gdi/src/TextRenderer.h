#pragma once
// Text through Pango and fontconfig: fonts resolved from LOGFONTW, metrics
// taken from the font's Windows tables (usWinAscent, usWinDescent) so they
// come out as GDI reports them, widths with whole-pixel advances, and glyphs
// drawn with grey anti-aliasing as a coverage mask blended onto a surface.
// One lock serialises all text work (Pango is not thread-safe here).

#include <string>
#include <string_view>
#include <vector>

#include <win32/wingdi.h>

#include "Rasterizer.h"
#include "Surface.h"

namespace win32gdi {

struct FontMetrics {
    int height = 0;
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int averageWidth = 0;
    int maximumWidth = 0;
    int weight = FW_NORMAL;
};

class TextRenderer {
public:
    static FontMetrics metrics(const LOGFONTW& font);
    // The advance width of the text in pixels.
    static int width(const LOGFONTW& font, std::u16string_view text);
    // Where each character starts: offsets[i] for the UTF-16 index i, and
    // offsets[size] the whole width.
    static std::vector<int> offsets(const LOGFONTW& font, std::u16string_view text);
    // Draws the text with its baseline at (x, baseline) in the colour.
    // The installed family names (fontconfig's), each once; only those equal
    // to name (ignoring case) when name is not empty.
    static std::vector<std::string> families(const std::string& name);
    static void draw(const Surface& surface, const Clip& clip, const LOGFONTW& font, std::u16string_view text, int x,
                     int baseline, COLORREF colour);
};

} // namespace win32gdi
