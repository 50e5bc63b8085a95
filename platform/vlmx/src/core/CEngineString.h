#pragma once
#include <string>

#include "core/TEngineObject.h"
#include "vlmx/IString.h"

namespace vlmx::engine {

// The engine's string: one text kept as 8-bit text (the system code page,
// UTF-8 here) and as UTF-16, both zero-terminated.
class CEngineString final : public TEngineObject<IString, IString::kId> {
public:
    // length -1: up to the terminator. Null for a negative length other than
    // -1 or for a null text with a positive length; a null text otherwise
    // gives the empty string.
    static CEngineString* fromText(const char* text, int32_t length);
    static CEngineString* fromWideText(const char16_t* text, int32_t length);

    int32_t getLength() override;
    const char* getText() override;
    const char16_t* getWideText() override;

private:
    CEngineString(std::string text, std::u16string wideText);

    std::string m_text;
    std::u16string m_wideText;
};

}  // namespace vlmx::engine
