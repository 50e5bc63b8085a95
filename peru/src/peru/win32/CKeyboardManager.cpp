/*
 * Translates between portable key codes, Windows virtual-key numbers and key names, and reports
 * whether a key is down. Positive codes are a character, the key's own; negative codes stand for
 * keys that have none. The constructor fills four maps once and the lookups only read them. Key
 * state comes from a process-wide function set with setKeyStateSource, and while none is set every
 * key reads as up.
 */
#include "peru/win32/CKeyboardManager.h"

#include <atomic>
#include <cstdio>

#include "peru/createObject.h"

namespace peru::win32 {

namespace {

// Each entry gives the portable code, the Windows virtual-key number and the name shown for the
// key.
struct NamedKey {
    int32_t code;
    int32_t virtualKey;
    const char* name;
};

// "Add" and "Subtract" are the plus and minus keys of the main block,
// "NumpadAdd" and "NumpadSubtract" those of the numeric keypad.
constexpr NamedKey NAMED_KEYS[] = {
    {8, 8, "Backspace"},        {9, 9, "Tab"},
    {27, 27, "Escape"},         {32, 32, "Space"},
    {-1, 13, "Enter"},          {-2, 17, "Control"},
    {-3, 16, "Shift"},          {-4, 18, "Alt"},
    {-5, 19, "Pause"},          {-6, 34, "PageDown"},
    {-7, 33, "PageUp"},         {-8, 35, "End"},
    {-9, 36, "Home"},           {-10, 37, "LeftArrow"},
    {-11, 39, "RightArrow"},    {-12, 38, "UpArrow"},
    {-13, 40, "DownArrow"},     {-14, 45, "Insert"},
    {-15, 46, "Delete"},        {-18, 187, "Add"},
    {-19, 189, "Subtract"},     {-20, 107, "NumpadAdd"},
    {-21, 109, "NumpadSubtract"}, {-16, 93, "Applications"},
    {-17, 95, "Sleep"},         {-60, 166, "BrowserBack"},
    {-61, 167, "BrowserForward"}, {-62, 168, "BrowserRefresh"},
    {-63, 169, "BrowserStop"},  {-64, 170, "BrowserSearch"},
    {-65, 171, "Favorites"},    {-66, 172, "BrowserHome"},
    {-67, 173, "VolumeMute"},   {-68, 174, "VolumeDown"},
    {-69, 175, "VolumeUp"},     {-70, 176, "MediaNext"},
    {-71, 177, "MediaPrev"},    {-72, 178, "MediaStop"},
    {-73, 179, "MediaPlayPause"}, {-74, 180, "Mail"},
    {-75, 181, "MediaSelect"},  {-76, 182, "LaunchApp1"},
    {-77, 183, "LaunchApp2"},
};

// Function keys take consecutive codes going down and virtual keys going up, so F12 is code -42
// and virtual key 123.
constexpr int32_t FUNCTION_KEY_COUNT = 24;
constexpr int32_t FIRST_FUNCTION_KEY_CODE = -31;   // F1; F24 is -54
constexpr int32_t FIRST_FUNCTION_VIRTUAL_KEY = 112;  // F1; F24 is 135

// Held in an atomic, so a source set on one thread is seen by key queries on any other.
std::atomic<CKeyboardManager::KeyStateSource> keyStateSource{nullptr};

bool isCodePoint(int32_t code) {
    // Accepts positive Unicode scalar values only: 0xD800 through 0xDFFF are surrogates, and 0 and
    // negative codes are excluded.
    return code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
}

} // namespace

CKeyboardManager::CKeyboardManager() {
    for (const NamedKey& key : NAMED_KEYS) addNamedKey(key.code, key.virtualKey, String(key.name));
    for (int32_t n = 1; n <= FUNCTION_KEY_COUNT; ++n) {
        char name[8];
        std::snprintf(name, sizeof name, "F%d", static_cast<int>(n));
        addNamedKey(FIRST_FUNCTION_KEY_CODE - (n - 1), FIRST_FUNCTION_VIRTUAL_KEY + (n - 1),
                    String(name));
    }
    // Digits and letters are named by their own character, so they need no
    // name entries.
    for (int32_t digit = '0'; digit <= '9'; ++digit) addUnnamedKey(digit, digit);
    // Letters use the lower-case character as code and the upper-case letter as virtual key, so
    // virtual key 65 maps back to code 97.
    for (int32_t letter = 'a'; letter <= 'z'; ++letter) addUnnamedKey(letter, letter - 'a' + 'A');
}

// The code is mapped both ways, to its virtual key and to its name.
void CKeyboardManager::addNamedKey(int32_t code, int32_t virtualKey, const String& name) {
    addUnnamedKey(code, virtualKey);
    m_nameOfCode.put(code, name);
    m_codeOfName.put(name, code);
}

void CKeyboardManager::addUnnamedKey(int32_t code, int32_t virtualKey) {
    m_virtualKeyOfCode.put(code, virtualKey);
    m_codeOfVirtualKey.put(virtualKey, code);
}

void CKeyboardManager::setKeyStateSource(KeyStateSource source) {
    keyStateSource.store(source);
}

bool CKeyboardManager::isVirtualKeyDown(int32_t code, bool now) {
    const int32_t virtualKey = getVirtualKey(code);
    // 0 is the value for a code that has no virtual key.
    if (virtualKey == 0) return false;
    const KeyStateSource source = keyStateSource.load();
    // Without a source the key is reported as up; the now flag is passed to the source unchanged.
    return source && source(virtualKey, now);
}

bool CKeyboardManager::isKeyDown(int32_t code) {
    return isVirtualKeyDown(code, false);
}

bool CKeyboardManager::isAvailable() {
    return true;
}

bool CKeyboardManager::isKeyDownNow(int32_t code) {
    return isVirtualKeyDown(code, true);
}

String CKeyboardManager::getKeyName(int32_t code) {
    if (code == 0) return String();
    if (const String* name = m_nameOfCode.find(code)) return *name;
    // Anything else that is a character stands for itself; a code that is
    // no character (negative, beyond Unicode or a surrogate) has no name.
    if (!isCodePoint(code)) return String(null);
    // Builds a one-character, zero-terminated UTF-32 text, so code 0x20AC gives the single
    // character U+20AC.
    const char32_t text[2] = {static_cast<char32_t>(code), 0};
    return String(static_cast<const char32_t*>(text));
}

int32_t CKeyboardManager::getKeyCode(const String& name) {
    if (const int32_t* code = m_codeOfName.find(name)) return *code;
    // Without a named entry, only a one-character name has a code, which is that character: "a"
    // gives 97 and "Foo" gives 0.
    if (name->getLength() != 1) return 0;
    return name->charAt(0);
}

int32_t CKeyboardManager::getKeyCodeOfVirtualKey(int32_t virtualKey) {
    // Returns 0 when the virtual key is not mapped.
    return m_codeOfVirtualKey.get(virtualKey, 0);
}

int32_t CKeyboardManager::getVirtualKey(int32_t code) {
    return m_virtualKeyOfCode.get(code, 0);
}

} // namespace peru::win32

namespace peru {

template <>
P<IKeyboardManager>& createGlobalObject<IKeyboardManager>(P<IKeyboardManager>& object) {
    // Builds the Windows keyboard manager that fills the global IKeyboardManager slot.
    object = createObject<win32::CKeyboardManager>("CGlobalObjFactory", 56);
    return object;
}

const P<IKeyboardManager>& getKeyboardManager() {
    return getGlobalObject<IKeyboardManager>();
}

} // namespace peru
