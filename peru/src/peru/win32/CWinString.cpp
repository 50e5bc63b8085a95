/*
 * Holds UTF-16 text that may be absent: a null pointer leaves it unset, and text then returns a
 * shared empty string.
 */
#include "peru/win32/CWinString.h"

#include "pathText.h"

namespace peru::win32 {

CWinString::CWinString(const char16_t *text) {
    if (text) m_text = std::u16string(text);
}

CWinString::CWinString(const String &text) : m_text(toWideText(text)) {}

const std::u16string &CWinString::text() const {
    static const std::u16string empty;
    return m_text ? *m_text : empty;
}

} // namespace peru::win32
