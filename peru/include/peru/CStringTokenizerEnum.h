#pragma once
// Cuts a text into the pieces between occurrences of one separator code
// unit, one piece per nextToken call. An empty piece (between two separators
// or before a leading one) comes back as the null string; a trailing
// separator yields no empty piece after it.

#include <cstddef>
#include <string>

#include "peru/CObject.h"
#include "peru/String.h"

namespace peru {

class CStringTokenizerEnum : public CObject {
public:
    // The text is read up to its first U+0000.
    CStringTokenizerEnum(String text, char16_t separator);
    ~CStringTokenizerEnum() override;

    bool hasMoreTokens() const;
    // The next piece as a UTF-16 string; the null string at the end.
    String nextToken();
    // The number of pieces of the whole text, wherever the tokenizer stands.
    int countTokens() const;

private:
    char16_t m_separator;
    String m_text;
    std::u16string m_wideText;
    std::size_t m_cursor = 0;  // index of the next unread code unit in m_wideText
};

} // namespace peru
