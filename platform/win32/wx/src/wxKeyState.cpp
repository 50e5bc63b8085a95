/*
 * Translates between Windows virtual-key codes and wxWidgets key codes, and answers whether a
 * virtual key is down through wxGetKeyState. Digits and capital letters share their codes in both
 * systems. The numeric keypad digits and F1 to F24 are contiguous ranges mapped by offset, and
 * other keys go through KEYS. The wx-to-virtual direction also searches EVENT_KEYS, which nothing
 * maps the other way. Codes with no counterpart give 0.
 */
#include "wxKeyState.h"

#include <wx/defs.h>
#include <wx/thread.h>
#include <wx/utils.h>

namespace win32::wx {

namespace {

struct KeyPair {
    int32_t virtualKey;
    int wxKey;
};

// Windows virtual-key numbers and their wxWidgets key codes.
constexpr KeyPair KEYS[] = {
    {0x08, WXK_BACK},      {0x09, WXK_TAB},      {0x0D, WXK_RETURN},  {0x10, WXK_SHIFT},
    {0x11, WXK_CONTROL},   {0x12, WXK_ALT},      {0x13, WXK_PAUSE},   {0x14, WXK_CAPITAL},
    {0x1B, WXK_ESCAPE},    {0x20, WXK_SPACE},    {0x21, WXK_PAGEUP},  {0x22, WXK_PAGEDOWN},
    {0x23, WXK_END},       {0x24, WXK_HOME},     {0x25, WXK_LEFT},    {0x26, WXK_UP},
    {0x27, WXK_RIGHT},     {0x28, WXK_DOWN},     {0x2C, WXK_PRINT},   {0x2D, WXK_INSERT},
    {0x2E, WXK_DELETE},    {0x5B, WXK_WINDOWS_LEFT}, {0x5C, WXK_WINDOWS_RIGHT}, {0x5D, WXK_WINDOWS_MENU},
    {0x6A, WXK_MULTIPLY},  {0x6B, WXK_ADD},      {0x6D, WXK_SUBTRACT}, {0x6E, WXK_DECIMAL},
    {0x6F, WXK_DIVIDE},    {0x90, WXK_NUMLOCK},  {0x91, WXK_SCROLL},
};

// Keys that only arrive from key events: the numeric keypad's own codes and
// the punctuation keys of a US keyboard, which wx names by their character.
constexpr KeyPair EVENT_KEYS[] = {
    {0x0D, WXK_NUMPAD_ENTER}, {0x6A, WXK_NUMPAD_MULTIPLY}, {0x6B, WXK_NUMPAD_ADD}, {0x6D, WXK_NUMPAD_SUBTRACT},
    {0x6E, WXK_NUMPAD_DECIMAL}, {0x6F, WXK_NUMPAD_DIVIDE}, {0x24, WXK_NUMPAD_HOME}, {0x23, WXK_NUMPAD_END},
    {0x25, WXK_NUMPAD_LEFT}, {0x26, WXK_NUMPAD_UP}, {0x27, WXK_NUMPAD_RIGHT}, {0x28, WXK_NUMPAD_DOWN},
    {0x21, WXK_NUMPAD_PAGEUP}, {0x22, WXK_NUMPAD_PAGEDOWN}, {0x2D, WXK_NUMPAD_INSERT}, {0x2E, WXK_NUMPAD_DELETE},
    {0xBA, ';'}, {0xBA, ':'}, {0xBB, '='}, {0xBB, '+'}, {0xBC, ','}, {0xBC, '<'}, {0xBD, '-'}, {0xBD, '_'},
    {0xBE, '.'}, {0xBE, '>'}, {0xBF, '/'}, {0xBF, '?'}, {0xC0, '`'}, {0xC0, '~'}, {0xDB, '['}, {0xDB, '{'},
    {0xDC, '\\'}, {0xDC, '|'}, {0xDD, ']'}, {0xDD, '}'}, {0xDE, '\''}, {0xDE, '"'},
};

// Both ranges are contiguous on both sides, which the offset arithmetic below depends on.
constexpr int32_t VK_NUMPAD0 = 0x60;
constexpr int32_t VK_NUMPAD9 = 0x69;
constexpr int32_t VK_F1 = 0x70;
constexpr int32_t VK_F24 = 0x87;

} // namespace

int wxKeyCodeOfVirtualKey(int32_t virtualKey) {
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z')) return virtualKey;
    // Virtual key 0x63 gives WXK_NUMPAD0 + 3.
    if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9) return WXK_NUMPAD0 + (virtualKey - VK_NUMPAD0);
    // Virtual key 0x72 gives WXK_F1 + 2.
    if (virtualKey >= VK_F1 && virtualKey <= VK_F24) return WXK_F1 + (virtualKey - VK_F1);
    for (const KeyPair& key : KEYS) {
        if (key.virtualKey == virtualKey) return key.wxKey;
    }
    return 0;
}

int32_t virtualKeyOfWxKeyCode(int wxKey) {
    if ((wxKey >= '0' && wxKey <= '9') || (wxKey >= 'A' && wxKey <= 'Z')) return wxKey;
    // Lowercase letters fold to the capital's virtual key: 'q' gives 'Q'.
    if (wxKey >= 'a' && wxKey <= 'z') return wxKey - 'a' + 'A';
    if (wxKey >= WXK_NUMPAD0 && wxKey <= WXK_NUMPAD9) return VK_NUMPAD0 + (wxKey - WXK_NUMPAD0);
    if (wxKey >= WXK_F1 && wxKey <= WXK_F24) return VK_F1 + (wxKey - WXK_F1);
    // KEYS is searched before EVENT_KEYS, which is reached only for codes not in KEYS. There,
    // several characters share one virtual key, as ';' and ':' both give 0xBA.
    for (const KeyPair& key : KEYS) {
        if (key.wxKey == wxKey) return key.virtualKey;
    }
    for (const KeyPair& key : EVENT_KEYS) {
        if (key.wxKey == wxKey) return key.virtualKey;
    }
    return 0;
}

// The second argument is ignored; the answer is the state wx reports at the call.
bool isVirtualKeyDown(int32_t virtualKey, bool) {
    int key = wxKeyCodeOfVirtualKey(virtualKey);
    // Unmapped keys and calls off the main thread answer false without asking wx.
    if (key == 0 || !wxIsMainThread()) return false;
    return wxGetKeyState(static_cast<wxKeyCode>(key));
}

} // namespace win32::wx
