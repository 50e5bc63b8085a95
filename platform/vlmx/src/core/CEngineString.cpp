/*
 * Holds one engine string in two forms, bytes and UTF-16, filled once by the two factories; each
 * factory converts the form it is given into the other, and the getters only hand out pointers
 * into those stored copies.
 */
#include "core/CEngineString.h"

#include <new>

#include "peru/String.h"
#include "peru/stringConv.h"

namespace vlmx::engine {
namespace {

// Length -1 means NUL-terminated. A null text is accepted only with length 0 or -1 and becomes an
// empty string, so (null, 3) and any length below -1 are refused.
bool isUsable(const void* text, int32_t length) {
    if (length < -1)
        return false;
    return text || length <= 0;
}

}  // namespace

CEngineString::CEngineString(std::string text, std::u16string wideText)
    : m_text(std::move(text)), m_wideText(std::move(wideText)) {}

CEngineString* CEngineString::fromText(const char* text, int32_t length) {
    if (!isUsable(text, length))
        return nullptr;
    std::string narrow = !text ? std::string() : length < 0 ? std::string(text) : std::string(text, length);
    // The text may hold bytes that are not UTF-8; the code-page decoder takes
    // each such byte as its Windows-1252 character.
    peru::String wide = peru::toWCharString(peru::stringFromCP(narrow.data(), static_cast<int>(narrow.size())));
    // The byte length is halved to count UTF-16 code units.
    std::u16string wideText(static_cast<const char16_t*>(wide.getData()), wide->getByteLength() / 2);
    // Answers null rather than throwing when memory runs out.
    return new (std::nothrow) CEngineString(std::move(narrow), std::move(wideText));
}

CEngineString* CEngineString::fromWideText(const char16_t* text, int32_t length) {
    if (!isUsable(text, length))
        return nullptr;
    std::u16string wideText = !text ? std::u16string() : length < 0 ? std::u16string(text) : std::u16string(text, length);
    peru::String narrow = peru::toCPString(peru::stringFromWChar(wideText.data(), static_cast<int>(wideText.size())));
    std::string text8(static_cast<const char*>(narrow.getData()), narrow->getByteLength());
    return new (std::nothrow) CEngineString(std::move(text8), std::move(wideText));
}

// Counts UTF-16 code units, not bytes of the narrow form or characters.
int32_t CEngineString::getLength() {
    return static_cast<int32_t>(m_wideText.size());
}

const char* CEngineString::getText() {
    return m_text.c_str();
}

const char16_t* CEngineString::getWideText() {
    return m_wideText.c_str();
}

}  // namespace vlmx::engine
