/*
 * Creates GDI fonts from a face name, point size, style flags and quality, and tests whether a
 * face is installed by enumerating font families on the screen DC. getFontFactory hands out one
 * factory, created on first use.
 */
#include "peru/gui/win32/CFontFactory.h"

#include <win32/wingdi.h>
#include <win32/winuser.h>

#include <algorithm>
#include <mutex>

#include "peru/CError.h"
#include "peru/createObject.h"
#include "peru/gui/win32/CFont.h"
#include "peru/stringConv.h"

namespace peru::gui::win32 {

namespace {

// Face names are cut to 31 units, as the GDI face field holds.
void copyFace(const String& face, WCHAR* target) {
    // The length is counted in UTF-16 units, and the target is always terminated.
    const String wide = toWCharString(face);
    const auto* units = static_cast<const char16_t*>(wide.getData());
    const int length = std::min(wide->getLength(), LF_FACESIZE - 1);
    for (int i = 0; i < length; ++i) target[i] = units[i];
    target[length] = 0;
}

int countFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM data) {
    ++*reinterpret_cast<int*>(data);
    // Returning 0 stops the enumeration at the first match, so the counter ends at 0 or 1.
    return 0;
}

}  // namespace

bool CFontFactory::isFontInstalled(const String& face) {
    // A null or empty name returns false before enumeration; an empty face name would make GDI
    // enumerate every family.
    if (face.get()->isNull() || face->isEmpty()) return false;
    LOGFONTW font{};
    font.lfCharSet = DEFAULT_CHARSET;
    copyFace(face, font.lfFaceName);
    int found = 0;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &font, countFamily, reinterpret_cast<LPARAM>(&found), 0);
    // The screen DC is released only if it was obtained.
    if (screen) ReleaseDC(nullptr, screen);
    return found > 0;
}

P<IFont> CFontFactory::createFont(const String& face, int size, uint32_t flags, int quality) {
    LOGFONTW font{};
    // Converts points at 96 DPI to the system DPI. For example, size 12 at 144 DPI gives -18, and
    // the negative height asks for character height rather than cell height.
    font.lfHeight = -MulDiv(size, static_cast<int>(GetDpiForSystem()), 96);
    font.lfWeight = (flags & BOLD) ? FW_BOLD : FW_NORMAL;
    font.lfItalic = (flags & ITALIC) ? 1 : 0;
    font.lfUnderline = (flags & UNDERLINE) ? 1 : 0;
    font.lfCharSet = DEFAULT_CHARSET;
    // Quality 1 maps to antialiased, 0 to proof, and any other value to the GDI default.
    font.lfQuality = quality == 1 ? ANTIALIASED_QUALITY : quality == 0 ? PROOF_QUALITY : DEFAULT_QUALITY;
    copyFace(face, font.lfFaceName);
    HFONT handle = CreateFontIndirectW(&font);
    if (!handle) throw CError(String("Error creating font '") + face + "'.");
    return createObject<CFont>(__FILE__, __LINE__, handle, true);
}

}  // namespace peru::gui::win32

namespace peru::gui {

// call_once makes the first creation thread-safe, and every call returns the same factory object.
P<IFontFactory> getFontFactory() {
    static std::once_flag made;
    static IFontFactory* factory = nullptr;
    std::call_once(made, [] { factory = new win32::CFontFactory; });
    return factory;
}

}  // namespace peru::gui
