/*
 * Provides C-style routines for null-terminated UTF-16 text, conversions between UTF-16 and the C
 * locale's multibyte encoding, and splitting of paths into drive, directory, name and extension.
 * The copy, append, search, compare and length routines work on raw buffers the caller sizes, and
 * the append routines find the end with lengthWide before copying. The two converters walk code
 * points one at a time through wcrtomb or mbrtowc with a fresh conversion state. They count output
 * without writing when the destination is null. splitPath and getExtension are thin wrappers over
 * splitPathWide.
 */
#include "disc_filesystems/engine/wideStrings.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>

// Copies every unit including the terminator, so destination needs room for lengthWide(source) + 1
// units; returns destination, not the end.
char16_t* copyWide(char16_t* destination, const char16_t* source) {
    char16_t* out = destination;
    while ((*out++ = *source++) != u'\0') {
    }
    return destination;
}

// Writes exactly count units: source units until its terminator, then zero padding. Example: "ab"
// with count 4 gives a, b, 0, 0, while "abcdef" with count 3 gives abc and no terminator.
char16_t* copyWideCount(char16_t* destination, const char16_t* source, size_t count) {
    size_t i = 0;
    for (; i < count && source[i] != u'\0'; ++i)
        destination[i] = source[i];
    for (; i < count; ++i)
        destination[i] = u'\0';
    return destination;
}

// Returns the first position in text whose unit appears in set, or nullptr if none does. The
// terminator of text is never matched, and an empty set matches nothing.
const char16_t* findAnyWide(const char16_t* text, const char16_t* set) {
    for (; *text != u'\0'; ++text) {
        for (const char16_t* s = set; *s != u'\0'; ++s) {
            if (*s == *text)
                return text;
        }
    }
    return nullptr;
}

// Lets callers holding mutable text get a mutable pointer back.
char16_t* findAnyWide(char16_t* text, const char16_t* set) {
    return const_cast<char16_t*>(findAnyWide(static_cast<const char16_t*>(text), set));
}

// Destination must already be terminated and have room for both strings plus one terminator.
char16_t* appendWide(char16_t* destination, const char16_t* source) {
    copyWide(destination + lengthWide(destination), source);
    return destination;
}

// Appends through copyWideCount, so exactly count units are written after the old end. Short
// sources are zero-padded, and a source of count or more units leaves the result unterminated.
char16_t* appendWideCount(char16_t* destination, const char16_t* source, size_t count) {
    copyWideCount(destination + lengthWide(destination), source, count);
    return destination;
}

// Units are compared as unsigned 16-bit values widened to int. The result is the difference at the
// first mismatch or at the shared terminator. Example: "ab" against "ac" returns 'b' - 'c' = -1,
// and equal strings return 0.
int compareWide(const char16_t* first, const char16_t* second) {
    for (;; ++first, ++second) {
        if (*first != *second || *first == u'\0')
            return static_cast<int>(*first) - static_cast<int>(*second);
    }
}

size_t lengthWide(const char16_t* text) {
    size_t length = 0;
    while (text[length] != u'\0')
        ++length;
    return length;
}

// Returns the byte count, or size_t(-1) for a lone surrogate or a code point wcrtomb rejects. With
// a null destination it only counts. When a character's bytes would pass capacity it stops and
// returns the bytes already written, without a terminator. The terminator is written only when it
// fits and is never counted.
size_t wideToMultiByte(char* destination, const char16_t* source, size_t capacity) {
    std::mbstate_t state{};
    size_t written = 0;
    char bytes[MB_LEN_MAX];
    for (size_t i = 0; source[i] != u'\0'; ++i) {
        char32_t cp = source[i];
        // A high surrogate followed by a low one is merged. Example: D83D DCBF gives 0x10000 +
        // (0x3D << 10) + 0xBF = 0x1F4BF. At the end of the string the next unit read is the
        // terminator, which is no low surrogate.
        if (cp >= 0xD800 && cp <= 0xDBFF && source[i + 1] >= 0xDC00 && source[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (source[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            return static_cast<size_t>(-1);
        }
        const size_t count = std::wcrtomb(bytes, static_cast<wchar_t>(cp), &state);
        if (count == static_cast<size_t>(-1))
            return count;
        if (destination) {
            if (written + count > capacity)
                return written;
            std::memcpy(destination + written, bytes, count);
        }
        written += count;
    }
    if (destination && written < capacity)
        destination[written] = '\0';
    return written;
}

// Capacity and the return value count UTF-16 units. A decode error, an incomplete sequence at the
// end, or a zero result from mbrtowc returns size_t(-1). A surrogate pair is never split: with one
// unit left, the function returns the count so far.
size_t multiByteToWide(char16_t* destination, const char* source, size_t capacity) {
    std::mbstate_t state{};
    size_t written = 0;
    const size_t length = std::strlen(source);
    for (size_t i = 0; i < length;) {
        wchar_t character = 0;
        const size_t count = std::mbrtowc(&character, source + i, length - i, &state);
        if (count == static_cast<size_t>(-1) || count == static_cast<size_t>(-2) || count == 0)
            return static_cast<size_t>(-1);
        const auto cp = static_cast<char32_t>(character);
        const size_t units = cp >= 0x10000 ? 2 : 1;
        if (destination) {
            if (written + units > capacity)
                return written;
            // Example: 0x1F4BF minus 0x10000 is 0xF4BF, giving high 0xD800 + 0x3D = D83D and low
            // 0xDC00 + 0xBF = DCBF.
            if (units == 2) {
                destination[written] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
                destination[written + 1] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
            } else {
                destination[written] = static_cast<char16_t>(cp);
            }
        }
        written += units;
        i += count;
    }
    if (destination && written < capacity)
        destination[written] = u'\0';
    return written;
}

// Example: "C:\dir\file.tar.gz" gives drive "C:", directory "\dir\" with its trailing separator,
// name "file.tar" and extension ".gz" with its dot. A null path gives four empty strings, and any
// null output is skipped.
void splitPathWide(const char16_t* path, std::u16string* drive, std::u16string* directory, std::u16string* name,
                   std::u16string* extension) {
    const std::u16string text = path ? std::u16string(path) : std::u16string();
    size_t start = 0;
    if (text.size() >= 2 && text[1] == u':')
        start = 2;
    const size_t lastSeparator = text.find_last_of(u"\\/");
    const size_t nameStart = lastSeparator == std::u16string::npos || lastSeparator < start ? start : lastSeparator + 1;
    size_t dot = text.find_last_of(u'.');
    // A dot before the name start belongs to a directory, so "a.b\c" has name "c" and no
    // extension. ".profile" has an empty name and extension ".profile".
    if (dot == std::u16string::npos || dot < nameStart)
        dot = text.size();
    if (drive)
        *drive = text.substr(0, start);
    if (directory)
        *directory = text.substr(start, nameStart - start);
    if (name)
        *name = text.substr(nameStart, dot - nameStart);
    if (extension)
        *extension = text.substr(dot);
}

// Folder is drive and directory joined, so "C:\dir\x.txt" gives "C:\dir\".
void splitPath(const std::u16string& path, std::u16string* folder, std::u16string* name, std::u16string* extension) {
    std::u16string drive;
    std::u16string directory;
    splitPathWide(path.c_str(), &drive, &directory, name, extension);
    if (folder)
        *folder = drive + directory;
}

std::u16string getExtension(const std::u16string& path) {
    std::u16string extension;
    splitPathWide(path.c_str(), nullptr, nullptr, nullptr, &extension);
    return extension;
}
