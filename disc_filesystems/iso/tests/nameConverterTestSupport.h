#pragma once
#include <string>

#include "vlmx/INameConverter.h"
#include "vlmx/IManager.h"
#include "vlmx/IString.h"
#include "vlmx/entryPoints.h"

// Helpers of the name converter tests: engine strings from the real engine and
// the identifier a converter writes, read back as UTF-16.
namespace nameConverterTest {

inline vlmx::IManager* manager() {
    return VLMX_GetMan();
}

// An engine string holding text; released when it goes.
class Name {
public:
    explicit Name(const std::u16string& text)
        : m_string(manager()->createWideString(text.data(), static_cast<int32_t>(text.size()))) {}
    ~Name() {
        if (m_string)
            m_string->Release();
    }
    Name(const Name&) = delete;
    Name& operator=(const Name&) = delete;
    vlmx::IString* get() const { return m_string; }

private:
    vlmx::IString* m_string;
};

// The identifier as convertName writes it: bytes widened one by one (8-bit
// converters) or big-endian UCS-2 (Joliet family). Empty with ok false when
// the conversion fails.
inline std::u16string convert(vlmx::INameConverter& converter, const void* key, const std::u16string& text,
                              int32_t kind, bool wide, bool* ok = nullptr) {
    Name name(text);
    const int32_t length = converter.getConvertedNameLength(key, name.get(), kind);
    if (ok)
        *ok = length >= 0;
    if (length < 0)
        return std::u16string();
    std::string buffer(static_cast<size_t>(length) + 4, '\x7F');
    if (!converter.convertName(key, buffer.data(), name.get(), kind)) {
        if (ok)
            *ok = false;
        return std::u16string();
    }
    std::u16string out;
    if (wide) {
        for (int32_t i = 0; i + 1 < length; i += 2)
            out += static_cast<char16_t>((static_cast<unsigned char>(buffer[i]) << 8) |
                                         static_cast<unsigned char>(buffer[i + 1]));
    } else {
        for (int32_t i = 0; i < length; ++i)
            out += static_cast<char16_t>(static_cast<unsigned char>(buffer[i]));
    }
    return out;
}

inline std::u16string widen(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

inline std::string narrow(const std::u16string& text) {
    std::string out;
    for (const char16_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

}  // namespace nameConverterTest
