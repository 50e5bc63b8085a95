#pragma once
// Lists of texts and sets of characters in every form the string operations
// take them, all made from the same UTF-32 texts, so that one table of cases
// runs against every form.

#include <algorithm>
#include <string>
#include <vector>

#include "peru/TArrayRef.h"
#include "textArgumentTestSupport.h"

namespace peru::test {

// A list as UTF-16 texts, Latin-1 texts (when every text fits) and Strings;
// the Strings of one list come in different encodings.
class TextLists {
public:
    explicit TextLists(const std::vector<std::u32string>& texts) {
        for (size_t i = 0; i < texts.size(); ++i) {
            m_utf16.push_back(utf16Units(texts[i]));
            m_latin1.push_back(latin1Bytes(texts[i]));
            const Encoding encoding = allEncodings[i % std::size(allEncodings)];
            m_strings.push_back(
                makeString(canHold(encoding, texts[i]) ? encoding : Encoding::UTF32, texts[i]));
            m_latin1Fits = m_latin1Fits && canHold(Encoding::Latin1, texts[i]);
        }
        for (size_t i = 0; i < texts.size(); ++i) {
            m_utf16Pointers.push_back(m_utf16[i].c_str());
            m_latin1Pointers.push_back(m_latin1[i].c_str());
        }
    }

    // Calls operation(list, description) with each form of the list.
    template <class Operation>
    void forEachForm(Operation&& operation) const {
        const auto count = static_cast<int32_t>(m_strings.size());
        operation(TArrayRef<const char16_t*>(m_utf16Pointers.data(), count), "UTF-16 texts");
        if (m_latin1Fits)
            operation(TArrayRef<const char*>(m_latin1Pointers.data(), count), "Latin-1 texts");
        operation(TArrayRef<String>(m_strings.data(), count), "Strings");
    }

private:
    std::vector<std::u16string> m_utf16;
    std::vector<std::string> m_latin1;
    std::vector<String> m_strings;
    std::vector<const char16_t*> m_utf16Pointers;
    std::vector<const char*> m_latin1Pointers;
    bool m_latin1Fits = true;
};

// A set of characters as UTF-16 units (surrogate pairs for characters above
// U+FFFF), Latin-1 bytes (when every character fits) and code points.
class CharSets {
public:
    explicit CharSets(const std::u32string& chars)
        : m_utf16(utf16Units(chars)), m_latin1(latin1Bytes(chars)),
          m_codes(chars.begin(), chars.end()), m_latin1Fits(canHold(Encoding::Latin1, chars)) {}

    // Calls operation(set, description) with each form of the set.
    template <class Operation>
    void forEachForm(Operation&& operation) const {
        operation(TArrayRef<char16_t>(m_utf16.data(), int32_t(m_utf16.size())), "UTF-16 units");
        if (m_latin1Fits)
            operation(TArrayRef<char>(m_latin1.data(), int32_t(m_latin1.size())), "Latin-1 bytes");
        operation(TArrayRef<uint32_t>(m_codes.data(), int32_t(m_codes.size())), "code points");
    }

private:
    std::u16string m_utf16;
    std::string m_latin1;
    std::vector<uint32_t> m_codes;
    bool m_latin1Fits;
};

} // namespace peru::test
