#pragma once
// Cuts a text into its lines, one line per nextToken call: line feeds end
// lines, carriage returns are dropped wherever they stand. An empty line
// comes back as the null string; a line feed at the very end yields no empty
// line after it. Lines are UTF-16 strings whatever the text's encoding.

#include <cstddef>
#include <string>

#include "peru/CObject.h"
#include "peru/String.h"

namespace peru {

class CStringLineTokenizerEnum : public CObject {
public:
    // The text is read up to its first U+0000; no reference to it is kept.
    explicit CStringLineTokenizerEnum(String text);
    ~CStringLineTokenizerEnum() override;

    bool hasMoreTokens() const;
    // The next line; the null string at the end.
    String nextToken();
    // The number of lines of the whole text, wherever the tokenizer stands.
    int countTokens() const;

private:
    std::u16string m_wideText;  // without carriage returns
    std::size_t m_cursor = 0;   // index of the next unread code unit in m_wideText
};

} // namespace peru
