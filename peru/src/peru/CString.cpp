// Storage, construction and string-wide queries of CString.

#include "peru/CString.h"

#include <cstring>
#include <new>

#include "peru/CLatin1CharEncoding.h"
#include "peru/CStringCursor.h"
#include "peru/CUTF16CharEncoding.h"
#include "peru/CUTF8CharEncoding.h"
#include "peru/createObject.h"

#include "encodeText.h"
#include "textFastPaths.h"

namespace peru {

// Forwards to init. A byteLength of -1 has the encoding measure the text up to its terminator, and
// a length of -1 has init count the characters by decoding them.
CString::CString(const void* bytes, int byteLength, int length, bool zeroTerminated,
                 ICharEncoding* encoding, int ownership) {
    init(bytes, byteLength, length, zeroTerminated, encoding, ownership);
}

CString::CString(const char* latin1, int length, int ownership) {
    // Latin-1 is one byte per character, so the character count also serves as the byte count. A
    // length of -1 marks the text as zero-terminated, and init then measures it.
    init(latin1, length, length, length == -1, getLatin1CharEncoding().get(), ownership);
}

CString::CString(const char16_t* utf16, int length, int ownership) {
    // The length is in UTF-16 units of two bytes each, so 3 units give 6 bytes. The character
    // count is left as -1 because surrogate pairs make units and characters differ, so init counts
    // them.
    init(utf16, length < 0 ? -1 : length * 2, -1, length == -1, getUTF16CharEncoding().get(),
         ownership);
}

CString::CString(const CString& other) : CObject(), IString() {
    // Always copies into a new terminated buffer. The other's length is reused, so nothing is
    // recounted, and init clears the cached unit form and char marks instead of sharing them.
    init(other.m_data, other.m_byteLength, other.m_length, true, other.m_encoding.get(), copy);
}

// Characters the target cannot store are left out of the text and its length.
CString::CString(const IString* source, ICharEncoding* target) {
    // Only a CString source can take the transcode fast path. Any other source, or a failed
    // transcode, falls through to the cursor path below.
    const auto* string = dynamic_cast<const CString*>(source);
    unsigned char* transcoded = nullptr;
    int32_t byteLength = 0;
    int32_t length = 0;
    if (string && transcode(*string, target->getId(), transcoded, byteLength, length)) {
        init(transcoded, byteLength, length, true, target, adopt);
        return;
    }
    CStringCursor cursor;
    cursor.initString(*source);
    const EncodedTextSize size = measureEncodedText(cursor, *target);
    unsigned char* buffer = allocateTerminatedText(size.bytes, *target);
    // Measuring read the cursor to its end, so it must be rewound or encodeText would read
    // nothing.
    cursor.seek(StringPos::BEGIN);
    encodeText(cursor, *target, buffer, static_cast<int>(size.bytes), 0);
    init(buffer, static_cast<int>(size.bytes), size.count, true, target, adopt);
}

CString::~CString() {
    // Only adopted or copied data is deleted; wrapped bytes stay with the caller. The char marks
    // array is always owned.
    if (m_ownsData && m_data) delete[] m_data;
    delete[] m_charMarks.load(std::memory_order_relaxed);
}

// Takes ownership of marks, which must come from new[]. The first array stored wins: a caller that
// loses the race gets its own array deleted and receives the one already kept, so every caller
// uses the same array.
const int32_t* CString::cacheCharMarks(const int32_t* marks) const {
    const int32_t* kept = nullptr;
    if (m_charMarks.compare_exchange_strong(kept, marks, std::memory_order_acq_rel)) return marks;
    delete[] marks;
    return kept;
}

void CString::init(const void* bytes, int byteLength, int length, bool zeroTerminated,
                   ICharEncoding* encoding, int ownership) {
    if (byteLength == -1) byteLength = encoding->getTerminatedSize(bytes);
    if (ownership == adopt || ownership == wrap) {
        m_data = static_cast<const unsigned char*>(bytes);
        m_ownsData = ownership == adopt;
        m_zeroTerminated = zeroTerminated;
    } else {
        // The copy branch appends the encoding's own zero terminator, which may be wider than one
        // byte, after the copied bytes, so a copied string is always terminated.
        const int terminatorSize = encoding->getEncodedSize(0);
        auto* buffer = new unsigned char[static_cast<size_t>(byteLength + terminatorSize)];
        if (byteLength > 0) std::memcpy(buffer, bytes, static_cast<size_t>(byteLength));
        encoding->encodeChar(0, buffer + byteLength, terminatorSize, 0);
        if (m_ownsData && m_data) delete[] m_data;
        m_data = buffer;
        m_ownsData = true;
        m_zeroTerminated = true;
    }
    m_byteLength = byteLength;
    m_encoding = encoding;
    // A length of -1 is found by decoding all m_byteLength bytes; any other value is trusted as
    // given.
    m_length = length == -1 ? encoding->countChars(m_data, m_byteLength, 0) : length;
    // Both caches were derived from the previous content, so they are reset whenever the bytes
    // change.
    m_unitForm.store(0, std::memory_order_relaxed);
    delete[] m_charMarks.exchange(nullptr, std::memory_order_relaxed);
}

// The leading source-file name and line arguments are unnamed and not used in this body.
P<CString> CString::create(const char*, int, const void* bytes, int byteLength, int length,
                           bool zeroTerminated, ICharEncoding* encoding, int ownership) {
    return P<CString>(new CString(bytes, byteLength, length, zeroTerminated, encoding, ownership),
                      adoptRef);
}

P<CString> CString::createLatin1(const char*, int, const char* text, int length, int ownership) {
    return P<CString>(new CString(text, length, ownership), adoptRef);
}

// Builds the UTF-8 copy through the converting constructor, so the same transcode fast path and
// cursor fallback apply.
P<CString> CString::widenToUTF8(const IString* string) {
    return P<CString>(new CString(string, getUTF8CharEncoding().get()), adoptRef);
}

bool CString::canDecodeBackward() const {
    return m_encoding->canDecodeBackward();
}

// Depends only on the characters, so equal texts hash alike in every encoding.
int32_t CString::hashCode() const {
    // Each step shifts the hash left by 3, XORs in the hash shifted right by 2 and the code point,
    // then masks to 31 bits so the result is never negative. For "AB": 0x41 gives 65, then (520 ^
    // 16) ^ 66 = 602. The empty string hashes to 0.
    uint32_t hash = 0;
    CStringCursor cursor;
    cursor.initString(*this);
    uint32_t c = 0;
    while (cursor.next(c)) hash = ((hash << 3) ^ (hash >> 2) ^ c) & 0x7FFFFFFFu;
    return static_cast<int32_t>(hash);
}

} // namespace peru
