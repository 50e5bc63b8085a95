/*
 * Checks the process-wide keyboard manager's translation between framework key codes, key names
 * and Win32 virtual keys, and its key-state queries. Positive codes are character code points and
 * negative codes are named keys. NAMED_KEYS drives a round trip through all four lookups, while
 * the other tests probe function keys, letters, codes with no entry and exact name matching. Key
 * state is read through a replaceable source: with none installed every key reads as up, and
 * ScopedKeyStateSource installs a fake for one test and removes it again on exit.
 */
#include <gtest/gtest.h>

#include "peru/IKeyboardManager.h"
#include "peru/IString.h"
#include "peru/cast.h"
#include "peru/win32/CKeyboardManager.h"
#include "peru/win32/IWin32KeyboardManager.h"

using namespace peru;

namespace {

// One row of the translation table: the framework code, the Win32 virtual key it maps to, and its
// name, each of which must map back to the others.
struct NamedKeyCase {
    int32_t code;
    int32_t virtualKey;
    const char* name;
};

// Character keys such as Tab (9) and Space (32) keep their code point as code, so code and virtual
// key agree; keys without a character get negative codes, e.g. Enter is -1 with virtual key 13.
// The F-keys here are spot checks of the range tested in full below.
const NamedKeyCase NAMED_KEYS[] = {
    {8, 8, "Backspace"},       {9, 9, "Tab"},           {27, 27, "Escape"},
    {32, 32, "Space"},         {-1, 13, "Enter"},       {-2, 17, "Control"},
    {-3, 16, "Shift"},         {-4, 18, "Alt"},         {-5, 19, "Pause"},
    {-6, 34, "PageDown"},      {-7, 33, "PageUp"},      {-8, 35, "End"},
    {-9, 36, "Home"},          {-10, 37, "LeftArrow"},  {-11, 39, "RightArrow"},
    {-12, 38, "UpArrow"},      {-13, 40, "DownArrow"},  {-14, 45, "Insert"},
    {-15, 46, "Delete"},       {-18, 187, "Add"},       {-19, 189, "Subtract"},
    {-20, 107, "NumpadAdd"},   {-21, 109, "NumpadSubtract"}, {-16, 93, "Applications"},
    {-17, 95, "Sleep"},        {-60, 166, "BrowserBack"}, {-61, 167, "BrowserForward"},
    {-62, 168, "BrowserRefresh"}, {-63, 169, "BrowserStop"}, {-64, 170, "BrowserSearch"},
    {-65, 171, "Favorites"},   {-66, 172, "BrowserHome"}, {-67, 173, "VolumeMute"},
    {-68, 174, "VolumeDown"},  {-69, 175, "VolumeUp"},  {-70, 176, "MediaNext"},
    {-71, 177, "MediaPrev"},   {-72, 178, "MediaStop"}, {-73, 179, "MediaPlayPause"},
    {-74, 180, "Mail"},        {-75, 181, "MediaSelect"}, {-76, 182, "LaunchApp1"},
    {-77, 183, "LaunchApp2"},
    {-31, 112, "F1"},          {-40, 121, "F10"},       {-42, 123, "F12"},
    {-54, 135, "F24"},
};

// Reaches the Win32-only queries by casting the shared manager to its Win32 interface;
// IsOneProcessWideObject checks that the manager is the Win32 implementation this cast expects.
win32::IWin32KeyboardManager& win32Keyboard() {
    return *cast<win32::IWin32KeyboardManager>(getKeyboardManager().get());
}

} // namespace

TEST(KeyboardManager, NamedKeysTranslateInAllFourDirections) {
    IKeyboardManager& keyboard = *getKeyboardManager();
    for (const NamedKeyCase& key : NAMED_KEYS) {
        // Names the failing row in the output, since one loop covers every key.
        SCOPED_TRACE(key.name);
        EXPECT_TRUE(keyboard.getKeyName(key.code) == String(key.name));
        EXPECT_EQ(keyboard.getKeyCode(String(key.name)), key.code);
        EXPECT_EQ(win32Keyboard().getVirtualKey(key.code), key.virtualKey);
        EXPECT_EQ(win32Keyboard().getKeyCodeOfVirtualKey(key.virtualKey), key.code);
    }
}

TEST(KeyboardManager, EveryFunctionKeyHasItsCodeVirtualKeyAndName) {
    IKeyboardManager& keyboard = *getKeyboardManager();
    // F-keys follow a fixed layout: code -30-n and virtual key 111+n, so F5 is code -35 and
    // virtual key 116.
    for (int n = 1; n <= 24; ++n) {
        const String name = String("F") + String(std::to_string(n).c_str());
        EXPECT_EQ(keyboard.getKeyCode(name), -30 - n) << n;
        EXPECT_TRUE(keyboard.getKeyName(-30 - n) == name) << n;
        EXPECT_EQ(win32Keyboard().getVirtualKey(-30 - n), 111 + n) << n;
    }
    // Names just outside F1..F24 are unknown and give code 0 rather than extending the pattern.
    EXPECT_EQ(keyboard.getKeyCode(String("F25")), 0);
    EXPECT_EQ(keyboard.getKeyCode(String("F0")), 0);
}

TEST(KeyboardManager, LettersAndDigitsAreTheirOwnCharacters) {
    IKeyboardManager& keyboard = *getKeyboardManager();
    EXPECT_TRUE(keyboard.getKeyName(97) == String("a"));
    EXPECT_TRUE(keyboard.getKeyName('7') == String("7"));
    EXPECT_EQ(keyboard.getKeyCode(String("a")), 97);
    EXPECT_EQ(keyboard.getKeyCode(String("z")), 122);
    EXPECT_EQ(keyboard.getKeyCode(String("0")), 48);
    // Lowercase letters map to the uppercase virtual key (97 'a' to 65), while digits keep their
    // code point ('9' to 57).
    EXPECT_EQ(win32Keyboard().getVirtualKey(97), 65);
    EXPECT_EQ(win32Keyboard().getVirtualKey('z'), 90);
    EXPECT_EQ(win32Keyboard().getVirtualKey('9'), 57);
    // The reverse lookup of virtual key 65 yields the lowercase code 97, not 65.
    EXPECT_EQ(win32Keyboard().getKeyCodeOfVirtualKey(65), 97);
    // "A" is a one-character name: its code point, which has no virtual key.
    EXPECT_EQ(keyboard.getKeyCode(String("A")), 65);
    EXPECT_EQ(win32Keyboard().getVirtualKey(65), 0);
    // Without a virtual key there is no state to ask for, so the key reads as up.
    EXPECT_FALSE(keyboard.isKeyDown(65));
}

TEST(KeyboardManager, CodesWithoutATableEntry) {
    IKeyboardManager& keyboard = *getKeyboardManager();
    // Code 0 has an empty but non-null name, whereas unassigned negative codes such as -25 and
    // -1000 have the null name.
    EXPECT_TRUE(keyboard.getKeyName(0)->isEmpty());
    EXPECT_FALSE(keyboard.getKeyName(0)->isNull());
    EXPECT_TRUE(keyboard.getKeyName(-25)->isNull());
    EXPECT_TRUE(keyboard.getKeyName(-1000)->isNull());
    // 33 is the virtual key of PageUp, not a framework code.
    EXPECT_TRUE(keyboard.getKeyName(33) == String("!"));
    // A positive code without a name becomes the character itself, non-ASCII ones included.
    EXPECT_TRUE(keyboard.getKeyName(0x20AC) == String(u"\u20AC"));
    // No character at all: no name rather than a broken string.
    EXPECT_TRUE(keyboard.getKeyName(0xD800)->isNull());
    // 0x110000 is one past the last Unicode code point.
    EXPECT_TRUE(keyboard.getKeyName(0x110000)->isNull());
    // Unmapped virtual keys give code 0, and 13 maps back to Enter's negative code rather than to
    // character 13.
    EXPECT_EQ(win32Keyboard().getKeyCodeOfVirtualKey(255), 0);
    EXPECT_EQ(win32Keyboard().getKeyCodeOfVirtualKey(13), -1);
    EXPECT_EQ(win32Keyboard().getVirtualKey(-25), 0);
}

TEST(KeyboardManager, NamesAreMatchedExactly) {
    IKeyboardManager& keyboard = *getKeyboardManager();
    const char* unknown[] = {"", "escape", "ESCAPE", " Escape", "Esc", "ab", "F1 "};
    // Matching is sensitive to case, spaces and length; no abbreviation or trimming is accepted.
    for (const char* name : unknown) EXPECT_EQ(keyboard.getKeyCode(String(name)), 0) << name;
    // A null name is treated like an unknown one.
    EXPECT_EQ(keyboard.getKeyCode(String(null)), 0);
    // A UTF-16 string with the same text matches like the 8-bit one.
    EXPECT_EQ(keyboard.getKeyCode(String(u"Escape")), 27);
    // A single character that is not a name is its own code, here '+' (43).
    EXPECT_EQ(keyboard.getKeyCode(String("+")), '+');
}

// Runs with no key-state source installed: the manager still reports itself available, but named,
// character and F-key codes, and 0, read as up in both queries.
TEST(KeyboardManager, HeadlessEveryKeyIsUp) {
    IKeyboardManager& keyboard = *getKeyboardManager();
    EXPECT_TRUE(keyboard.isAvailable());
    for (int32_t code : {27, -2, 97, -31, 0}) {
        EXPECT_FALSE(keyboard.isKeyDown(code));
        EXPECT_FALSE(keyboard.isKeyDownNow(code));
    }
}

// getKeyboardManager must hand out one shared instance whose concrete type is the Win32
// CKeyboardManager.
TEST(KeyboardManager, IsOneProcessWideObject) {
    EXPECT_EQ(getKeyboardManager().get(), getKeyboardManager().get());
    EXPECT_NE(tryCast<win32::CKeyboardManager>(getKeyboardManager().get()), nullptr);
}

namespace {

// Control (virtual key 17) is held; F5 (116) is down only at this moment.
bool fakeKeyState(int32_t virtualKey, bool now) {
    // The now flag separates the two queries: the test expects isKeyDown to ask with false and
    // isKeyDownNow with true, so F5 shows up only in the latter.
    return virtualKey == 17 || (now && virtualKey == 116);
}

// Installs a key-state source for its lifetime and resets it to nullptr on destruction, so tests
// that run later see no held keys.
struct ScopedKeyStateSource {
    explicit ScopedKeyStateSource(win32::CKeyboardManager::KeyStateSource source) {
        win32::CKeyboardManager::setKeyStateSource(source);
    }
    ~ScopedKeyStateSource() { win32::CKeyboardManager::setKeyStateSource(nullptr); }
};

} // namespace

TEST(KeyboardManager, KeyStateComesFromTheGuiSourceByVirtualKey) {
    ScopedKeyStateSource source(&fakeKeyState);
    IKeyboardManager& keyboard = *getKeyboardManager();
    const struct {
        int32_t code;
        bool down;
        bool downNow;
    } cases[] = {
        {-2, true, true},     // Control
        {-35, false, true},   // F5
        {-3, false, false},   // Shift
        {17, false, false},   // a code that is Control's virtual key, not Control
        {65, false, false},   // no virtual key at all
        {0, false, false},
    };
    // Each code is first translated to a virtual key and only that is given to the source; codes
    // without one, like 65 and 0, are never down.
    for (const auto& entry : cases) {
        EXPECT_EQ(keyboard.isKeyDown(entry.code), entry.down) << entry.code;
        EXPECT_EQ(keyboard.isKeyDownNow(entry.code), entry.downNow) << entry.code;
    }
}
