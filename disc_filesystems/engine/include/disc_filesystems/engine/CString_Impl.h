#pragma once
#include <cstdint>

#include "disc_filesystems/engine/CInterface_Impl.h"
#include "vlmx/IString.h"

// The builder's engine string: one text kept as 8-bit text and as UTF-16, both
// zero-terminated, in a single block. Threads may share it; its count changes
// atomically.
class CString_Impl : public vlmx::CThreadSafeInterface_Impl<vlmx::IString, vlmx::IString::kId> {
public:
    // Code pages understood besides 0, the system's 8-bit code page (UTF-8,
    // where a byte that starts no UTF-8 sequence is its Windows-1252
    // character).
    static constexpr int32_t kSystemCodePage = 0;
    static constexpr int32_t kWindows1252 = 1252;
    static constexpr int32_t kUtf8 = 65001;

    // length -1: up to the terminator; a null text or any other negative
    // length gives the empty string. Text that codePage cannot convert (or a
    // code page not understood) is read in the system code page instead.
    CString_Impl(const char* text, int32_t codePage = kSystemCodePage, int32_t length = -1);
    // A string from UTF-16 text; its 8-bit form is UTF-8.
    static CString_Impl* fromWide(const char16_t* text, int32_t length = -1);

    int32_t getLength() override;
    const char* getText() override;
    const char16_t* getWideText() override;

protected:
    ~CString_Impl() override;

private:
    CString_Impl() = default;
    void assign(const char* text, int32_t textLength, const char16_t* wide, int32_t wideLength);

    char* m_block = nullptr;
    const char16_t* m_wide = nullptr;
    int32_t m_wideLength = 0;
};
