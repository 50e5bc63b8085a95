#pragma once
// An owned wide string that may be null, in the form the WMI calls take
// their texts (the query language, the query, property names).

#include <optional>
#include <string>

#include "peru/CObject.h"
#include "peru/String.h"

namespace peru::win32 {

class CWinString : public CObject {
public:
    // A null text gives a null string.
    explicit CWinString(const char16_t *text);
    explicit CWinString(const String &text);

    bool isNull() const { return !m_text.has_value(); }
    // The empty text for a null string.
    const std::u16string &text() const;

private:
    std::optional<std::u16string> m_text;
};

} // namespace peru::win32
