// The line tokenizer over the UTF-16 form of its text without carriage returns.

#include "peru/CStringLineTokenizerEnum.h"

#include "wideTextTokens.h"

namespace peru {

namespace {
constexpr char16_t LINE_FEED = u'\n';
}

CStringLineTokenizerEnum::CStringLineTokenizerEnum(String text)
    : m_wideText(wideTextOf(text, true)) {}

CStringLineTokenizerEnum::~CStringLineTokenizerEnum() = default;

bool CStringLineTokenizerEnum::hasMoreTokens() const {
    return m_cursor < m_wideText.size();
}

String CStringLineTokenizerEnum::nextToken() {
    return nextWideToken(m_wideText, m_cursor, LINE_FEED);
}

int CStringLineTokenizerEnum::countTokens() const {
    return countWideTokens(m_wideText, LINE_FEED);
}

} // namespace peru
