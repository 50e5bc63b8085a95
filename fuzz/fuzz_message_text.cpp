// The engine's message texts: placeholders filled from property values and
// the XML description built from them, for any template and value.

#include <cstddef>
#include <cstdint>
#include <string>

#include "catalogue/messageText.h"
#include "catalogue/messageXml.h"
#include "core/CEngineString.h"
#include "core/CPropertySet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Splits at the first newline into template and value. For example, "a%X%\nhello" gives "a%X%"
    // and "hello". With no newline, the whole input is the template and the value is empty.
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\n');
    const std::string pattern = input.substr(0, split);
    const std::string value = split == std::string::npos ? std::string() : input.substr(split + 1);

    auto* properties = new vlmx::engine::CPropertySet();
    vlmx::engine::CEngineString* text = vlmx::engine::CEngineString::fromText(value.c_str(), -1);
    if (text) {
        // The value goes in twice: as the text under %_MESSAGE%, and as a property name of its own
        // holding the input size.
        properties->setProperty("%_MESSAGE%", reinterpret_cast<intptr_t>(static_cast<vlmx::IInterface*>(text)),
                                vlmx::IProperties::kInterface);
        properties->setProperty(value.c_str(), static_cast<intptr_t>(size), vlmx::IProperties::kType1);
        text->Release();
    }
    // size % 16 keeps the sense key in 0..15. It is set even when no text object was made.
    properties->setProperty("%_SENSEKEY%", static_cast<intptr_t>(size % 16), vlmx::IProperties::kType1);
    (void)vlmx::engine::formatMessage(pattern, properties);
    (void)vlmx::engine::messageXml(-91, properties);
    properties->Release();
    return 0;
}
