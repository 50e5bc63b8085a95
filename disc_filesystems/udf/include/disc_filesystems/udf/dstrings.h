#pragma once

// Identifier strings in OSTA Compressed Unicode (CS0): d-characters with a
// leading compression ID (8: one byte per character, 16: two bytes, most
// significant first), the fixed-length dstring fields that keep their
// recorded length in their last byte, and decoding of both.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fs::udf {

constexpr uint8_t kCompression8 = 8;
constexpr uint8_t kCompression16 = 16;

// Longest file identifier a File Identifier Descriptor can record (L_FI is
// one byte), compression ID included.
constexpr size_t kMaxFileIdentifierBytes = 255;

// The compression ID a text is recorded with: the requested one, except that
// a text with a character above U+00FF cannot be recorded with ID 8 without
// losing its high bytes (two names could then become one), so it takes 16.
uint8_t effectiveCompressionId(const std::u16string& text, uint8_t requested);

// The recorded form of a name: compression ID and character bytes; an empty
// name has no bytes at all. Throws fs::CUnsupported when the name would need
// more than maxBytes: a file identifier is never cut short, since a cut name
// could collide with another entry of its directory.
std::vector<uint8_t> encodeDcharacters(const std::u16string& text, uint8_t compressionId,
                                       size_t maxBytes = kMaxFileIdentifierBytes);

// Fills a dstring field of fieldLength bytes: at most fieldLength - 4
// character bytes behind the compression ID, the recorded length in the last
// byte, zeros elsewhere; an empty text leaves the whole field zero. Texts
// that do not fit are cut at a character boundary (labels and identifiers of
// the volume, which need not be unique).
void writeDstringField(uint8_t* field, size_t fieldLength, const std::u16string& text,
                       uint8_t compressionId);

// Decodes recorded d-characters (compression ID first); an unknown ID gives
// an empty text. With ID 16 an odd last byte is the high byte of a last
// character whose low byte is 0.
std::u16string decodeDcharacters(const uint8_t* bytes, size_t length);

// Decodes a dstring field by the length in its last byte.
std::u16string decodeDstringField(const uint8_t* field, size_t fieldLength);

}  // namespace fs::udf
