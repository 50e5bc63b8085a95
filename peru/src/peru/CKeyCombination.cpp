#include "peru/CKeyCombination.h"

#include <string>

#include "peru/CParseError.h"
#include "peru/IKeyboardManager.h"
#include "peru/IString.h"

namespace peru {

namespace {

[[noreturn]] void throwInvalidEscape() {
    throw CParseError(String("Error parsing key combination: invalid escape sequence."));
}

bool isDigit(char32_t c) {
    return c >= '0' && c <= '9';
}

std::u32string codePointsOf(const String& text) {
    std::u32string chars;
    const int length = text->getLength();
    chars.reserve(static_cast<size_t>(length));
    StringPos pos = StringPos::BEGIN;
    for (int i = 0; i < length; ++i) chars.push_back(static_cast<char32_t>(text->nextChar(pos)));
    return chars;
}

// The character of the escape "&#digits;" that starts at ampersand and ends
// at semicolon. A code that is no character (0, a surrogate, beyond
// Unicode) is as bad as a malformed escape.
char32_t escapedChar(const std::u32string& name, size_t ampersand, size_t semicolon) {
    if (semicolon < ampersand + 3 || name[ampersand + 1] != U'#') throwInvalidEscape();
    uint32_t code = 0;
    for (size_t i = ampersand + 2; i < semicolon; ++i) {
        if (!isDigit(name[i])) throwInvalidEscape();
        code = code * 10 + (name[i] - U'0');
        if (code > 0x10FFFF) throwInvalidEscape();
    }
    if (code == 0 || (code >= 0xD800 && code <= 0xDFFF)) throwInvalidEscape();
    return static_cast<char32_t>(code);
}

// Replaces every escape of the key name by its character. The search for
// the next "&" starts behind the replaced character, so "&#38;#65;" reads
// as the text "&#65;" and not as "A".
String unescapeKeyName(const String& piece) {
    if (piece->indexOf('&', 0).isEnd()) return piece;
    std::u32string name = codePointsOf(piece);
    for (size_t ampersand = name.find(U'&'); ampersand != std::u32string::npos;
         ampersand = name.find(U'&', ampersand + 1)) {
        const size_t semicolon = name.find(U';', ampersand + 1);
        if (semicolon == std::u32string::npos) throwInvalidEscape();
        const char32_t replacement = escapedChar(name, ampersand, semicolon);
        name.replace(ampersand, semicolon - ampersand + 1, 1, replacement);
    }
    return String(name.c_str());
}

String escapeKeyName(const String& name) {
    return name.replace("&", "&#38;").replace("+", "&#43;");
}

} // namespace

CKeyCombination::CKeyCombination(const String& text) {
    const P<IKeyboardManager>& keyboard = getKeyboardManager();
    StringPos cursor = StringPos::BEGIN;
    // Even an empty text yields one (empty) piece, which is an error.
    while (!cursor.isEnd()) {
        const String piece = String(text->nextToken(cursor, "+"))->trim(' ');
        if (piece->isEmpty()) {
            throw CParseError(String("Error parsing key combination: empty key id."));
        }
        const int code = keyboard->getKeyCode(unescapeKeyName(piece));
        if (code == 0) throw CParseError(String("Error parsing key combination: invalid key id."));
        m_keys.add(code);
    }
}

int CKeyCombination::getKeyCount() const {
    return m_keys.getCount();
}

int CKeyCombination::getKey(int index) const {
    if (index < 0 || index >= m_keys.getCount()) return 0;
    return m_keys[index];
}

String CKeyCombination::toString() const {
    const P<IKeyboardManager>& keyboard = getKeyboardManager();
    String text;
    for (int i = 0; i < m_keys.getCount(); ++i) {
        if (i > 0) text += "+";
        text += escapeKeyName(keyboard->getKeyName(m_keys[i]));
    }
    return text;
}

} // namespace peru
