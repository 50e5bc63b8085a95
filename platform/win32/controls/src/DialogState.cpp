/*
 * Keeps one DialogState record per dialog in a process-wide map keyed by window handle, guarded by
 * a single mutex, plus the font helpers the dialog manager uses to size and label dialogs. Records
 * are held by shared_ptr, so a caller that fetched one with dialogState keeps it alive even after
 * detachDialogState erases it. templateFont creates each distinct face, size, weight, italic and
 * DPI combination once and hands the same HFONT to every later caller. fontBaseUnits measures a
 * font through a screen DC, and mnemonicOf reads the accelerator letter out of a window's text.
 */
#include "DialogState.h"

#include <win32/winbase.h>

#include <map>
#include <mutex>
#include <tuple>

namespace win32controls {

namespace {

struct States {
    std::mutex lock;
    std::map<HWND, std::shared_ptr<DialogState>> byWindow;  // guarded by lock
};

States& states() {
    // Allocated once and never deleted, so calls made during static destruction still find a live
    // table.
    static States* instance = new States;
    return *instance;
}

} // namespace

void attachDialogState(HWND dialog, std::shared_ptr<DialogState> state) {
    States& all = states();
    std::lock_guard<std::mutex> guard(all.lock);
    all.byWindow[dialog] = std::move(state);
}

std::shared_ptr<DialogState> dialogState(HWND dialog) {
    States& all = states();
    std::lock_guard<std::mutex> guard(all.lock);
    auto found = all.byWindow.find(dialog);
    // Returns a shared_ptr copy, so the record outlives a concurrent detach for as long as the
    // caller holds it.
    return found == all.byWindow.end() ? nullptr : found->second;
}

void detachDialogState(HWND dialog) {
    // Declared before the guard, so it is destroyed after the guard unlocks and the record's
    // destructor runs outside the lock.
    std::shared_ptr<DialogState> released;
    States& all = states();
    std::lock_guard<std::mutex> guard(all.lock);
    auto found = all.byWindow.find(dialog);
    if (found == all.byWindow.end()) return;
    released = std::move(found->second);
    all.byWindow.erase(found);
}

SIZE fontBaseUnits(HFONT font) {
    static const char16_t letters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    HDC dc = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SIZE extent{};
    GetTextExtentPoint32W(dc, letters, 52, &extent);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    // The extent covers 52 letters, so cx / 26 is twice the average width, and (n + 1) / 2 rounds
    // the average half up; for example, cx 338 gives 13 and then 7, the average 6.5 rounded up.
    return SIZE{(extent.cx / 26 + 1) / 2, metrics.tmHeight};
}

HFONT templateFont(const DialogTemplate& dialogTemplate) {
    if (!(dialogTemplate.style & DS_SETFONT) || !dialogTemplate.fontFace) {
        return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }
    const int dpi = static_cast<int>(GetDpiForSystem());
    const auto key = std::make_tuple(std::u16string(dialogTemplate.fontFace), dialogTemplate.pointSize,
                                     dialogTemplate.weight, dialogTemplate.italic, dpi);
    static std::mutex lock;
    static auto* fonts = new std::map<decltype(key), HFONT>;
    std::lock_guard<std::mutex> guard(lock);
    // operator[] inserts a null entry on the first lookup, and a null entry leads to creation
    // below; if CreateFontW fails the entry stays null and the next call tries again.
    HFONT& font = (*fonts)[key];
    if (!font) {
        // The negative height asks for the character height in pixels; for example, 8 points at 96
        // DPI gives MulDiv(8, 96, 72) = 11, so the height passed is -11.
        font = CreateFontW(-MulDiv(dialogTemplate.pointSize, dpi, 72), 0, 0, 0,
                           dialogTemplate.weight ? dialogTemplate.weight : FW_NORMAL, dialogTemplate.italic, 0, 0,
                           DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS,
                           dialogTemplate.fontFace);
    }
    return font;
}

// Only ASCII A to Z are folded; every other character comes back unchanged.
char16_t foldCase(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

char16_t mnemonicOf(HWND window) {
    char16_t text[256] = {};
    const int length = GetWindowTextW(window, text, 256);
    // "&&" is skipped as a literal ampersand and a trailing '&' is never read; for example, "Save
    // && &Exit" skips the pair at 5 and 6, then returns 'e'.
    for (int i = 0; i + 1 < length; ++i) {
        if (text[i] != u'&') continue;
        if (text[i + 1] != u'&') return foldCase(text[i + 1]);
        ++i;
    }
    return 0;
}

} // namespace win32controls
