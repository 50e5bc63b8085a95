// The separator tokenizer over the UTF-16 form of its text.

#include "peru/CStringTokenizerEnum.h"

#include "wideTextTokens.h"

namespace peru {

CStringTokenizerEnum::CStringTokenizerEnum(String text, char16_t separator)
    : m_separator(separator), m_text(std::move(text)), m_wideText(wideTextOf(m_text, false)) {}

CStringTokenizerEnum::~CStringTokenizerEnum() = default;

// Tokens remain while the cursor that nextToken advances has not passed the last UTF-16 unit.
bool CStringTokenizerEnum::hasMoreTokens() const {
    return m_cursor < m_wideText.size();
}

String CStringTokenizerEnum::nextToken() {
    return nextWideToken(m_wideText, m_cursor, m_separator);
}

// Counts over the whole text without the cursor, so the count does not drop as tokens are read.
int CStringTokenizerEnum::countTokens() const {
    return countWideTokens(m_wideText, m_separator);
}

} // namespace peru
