#pragma once
// The numbers shared by the text file reader and writer: the string
// encodings of a text file's bytes and the byte-order-mark types.

#include <cstdint>

namespace peru {

// Encodings of the bytes of a text file.
inline constexpr int32_t TEXT_ENCODING_CODE_PAGE = 0;
inline constexpr int32_t TEXT_ENCODING_LATIN1 = 1;
inline constexpr int32_t TEXT_ENCODING_UTF8 = 2;
inline constexpr int32_t TEXT_ENCODING_UTF16LE = 3;
inline constexpr int32_t TEXT_ENCODING_UTF32LE = 4;

// Byte-order marks the reader recognises; the writer writes only the UTF-8
// and UTF-16 little-endian marks.
inline constexpr int32_t BOM_NONE = 0;
inline constexpr int32_t BOM_UTF8 = 1;
inline constexpr int32_t BOM_UTF16BE = 2;
inline constexpr int32_t BOM_UTF16LE = 3;
inline constexpr int32_t BOM_UTF32BE = 4;
inline constexpr int32_t BOM_UTF32LE = 5;
inline constexpr int32_t BOM_UTF7 = 6;
inline constexpr int32_t BOM_UTF1 = 7;
inline constexpr int32_t BOM_UTF_EBCDIC = 8;
inline constexpr int32_t BOM_SCSU = 9;
inline constexpr int32_t BOM_BOCU1 = 10;
inline constexpr int32_t BOM_GB18030 = 11;

} // namespace peru
