#pragma once
// For tests that draw: the project's fonts (FONTCONFIG_FILE set before any
// text is drawn) and the headless screen at 96 dpi, so text extents are the
// same on every machine; and a small 32-bit DIB to draw into and read back.

#include <cstdlib>
#include <string>

#include <win32/gdi.h>
#include <win32/win32core.h>
#include <win32/wingdi.h>

namespace win32test {

inline const bool fontsAndScreenPinned = [] {
    setenv("FONTCONFIG_FILE", win32::gdi::projectFontConfigFile().c_str(), 1);
    win32core::setScreenModel({{{0, 0, 1024, 768}, {0, 0, 1024, 768}, 96}});
    return true;
}();

// A memory context with a top-down DIB section selected, filled with a colour.
class Dib {
public:
    Dib(int width, int height, uint32_t fill = 0x00FFFFFF, bool bottomUp = false) : m_width(width), m_height(height) {
        BITMAPINFO info{};
        info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, bottomUp ? height : -height, 1, 32, BI_RGB,
                                          0, 0, 0, 0, 0};
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_bits = static_cast<uint32_t*>(bits);
        m_bottomUp = bottomUp;
        m_dc = CreateCompatibleDC(nullptr);
        m_previous = SelectObject(m_dc, m_bitmap);
        for (int i = 0; i < width * height; ++i) m_bits[i] = fill;
    }
    ~Dib() {
        SelectObject(m_dc, m_previous);
        DeleteDC(m_dc);
        DeleteObject(m_bitmap);
    }
    Dib(const Dib&) = delete;
    Dib& operator=(const Dib&) = delete;

    HDC dc() const { return m_dc; }
    HBITMAP bitmap() const { return m_bitmap; }
    uint32_t* bits() const { return m_bits; }
    // The pixel at (x, y) counted from the top.
    uint32_t& at(int x, int y) const {
        const int row = m_bottomUp ? m_height - 1 - y : y;
        return m_bits[row * m_width + x];
    }
    // One character a pixel: the key's character for a listed colour, '?'
    // for any other; rows end with '\n'.
    std::string picture(const std::string& key, const uint32_t* colours) const {
        std::string text;
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                char shown = '?';
                for (size_t k = 0; k < key.size(); ++k) {
                    if ((at(x, y) & 0xFFFFFF) == (colours[k] & 0xFFFFFF)) shown = key[k];
                }
                text.push_back(shown);
            }
            text.push_back('\n');
        }
        return text;
    }
    // Black '#' on white '.'.
    std::string picture() const {
        static const uint32_t colours[] = {0x00FFFFFF, 0x00000000};
        return picture(".#", colours);
    }

private:
    int m_width;
    int m_height;
    bool m_bottomUp = false;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
    HDC m_dc = nullptr;
    uint32_t* m_bits = nullptr;
};

} // namespace win32test
