#include "disc_filesystems/engine/CString_Impl.h"

#include <cstring>
#include <new>
#include <string>

#include "codePages.h"

namespace {

// What a string shows when its block could not be allocated.
const char kEmptyText[1] = {};
const char16_t kEmptyWide[1] = {};

}  // namespace

CString_Impl::CString_Impl(const char* text, int32_t codePage, int32_t length) {
    size_t size = 0;
    if (text && length == -1)
        size = std::strlen(text);
    else if (text && length > 0)
        size = static_cast<size_t>(length);
    std::u16string wide;
    // The given code page measures first; text it cannot convert (nothing
    // comes out) is read in the system code page.
    if (!decodeCodePage(codePage, text, size, wide) || wide.empty())
        decodeCodePage(kSystemCodePage, text, size, wide);
    assign(size ? text : "", static_cast<int32_t>(size), wide.c_str(), static_cast<int32_t>(wide.size()));
}

CString_Impl* CString_Impl::fromWide(const char16_t* text, int32_t length) {
    size_t size = 0;
    if (text && length == -1)
        size = std::char_traits<char16_t>::length(text);
    else if (text && length > 0)
        size = static_cast<size_t>(length);
    const std::string narrow = size ? encodeUtf8(text, size) : std::string();
    auto* string = new (std::nothrow) CString_Impl();
    if (!string)
        return nullptr;
    string->assign(narrow.c_str(), static_cast<int32_t>(narrow.size()), size ? text : u"", static_cast<int32_t>(size));
    return string;
}

CString_Impl::~CString_Impl() {
    if (m_block != kEmptyText)
        ::operator delete(m_block);
}

void CString_Impl::assign(const char* text, int32_t textLength, const char16_t* wide, int32_t wideLength) {
    // The 8-bit text and its terminator, padding to a 2-byte boundary, then
    // the wide text and its terminator.
    const size_t wideOffset = (static_cast<size_t>(textLength) + 2) & ~size_t{1};
    const size_t blockSize = wideOffset + (static_cast<size_t>(wideLength) + 1) * sizeof(char16_t);
    void* block = ::operator new(blockSize, std::nothrow);
    if (!block) {
        m_block = const_cast<char*>(kEmptyText);
        m_wide = kEmptyWide;
        m_wideLength = 0;
        return;
    }
    m_block = static_cast<char*>(block);
    std::memcpy(m_block, text, static_cast<size_t>(textLength));
    m_block[textLength] = '\0';
    auto* wideText = reinterpret_cast<char16_t*>(m_block + wideOffset);
    std::memcpy(wideText, wide, static_cast<size_t>(wideLength) * sizeof(char16_t));
    wideText[wideLength] = u'\0';
    m_wide = wideText;
    m_wideLength = wideLength;
}

int32_t CString_Impl::getLength() {
    return m_wideLength;
}

const char* CString_Impl::getText() {
    return m_block;
}

const char16_t* CString_Impl::getWideText() {
    return m_wide;
}
