/*
 * Converts UTF-16 text to and from the compressed character form, a leading compression ID byte
 * followed by one byte per unit or two big-endian bytes per unit. It also handles fixed-size
 * fields whose last byte holds the used length. effectiveCompressionId picks the width, upgrading
 * to two bytes when any unit exceeds 0xFF and throwing CUnsupported for any other requested ID.
 * The encoders then write with appendCharacters, and the decoders reverse the layout.
 */
#include "disc_filesystems/udf/dstrings.h"

#include "disc_filesystems/udf/fsErrors.h"

#include <algorithm>
#include <cstring>

namespace fs::udf {

namespace {

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// Appends the character bytes of text[0, count) in the given compression.
void appendCharacters(std::vector<uint8_t>& out, const std::u16string& text, size_t count, uint8_t compressionId)
{
    for (size_t index = 0; index < count; ++index) {
        const char16_t unit = text[index];
        if (compressionId == kCompression16)
            out.push_back(static_cast<uint8_t>(unit >> 8));
        out.push_back(static_cast<uint8_t>(unit & 0xFF));
    }
}

uint8_t checkedCompressionId(uint8_t compressionId)
{
    if (compressionId != kCompression8 && compressionId != kCompression16)
        throw fs::CUnsupported();
    return compressionId;
}

}  // namespace

uint8_t effectiveCompressionId(const std::u16string& text, uint8_t requested)
{
    if (checkedCompressionId(requested) == kCompression16)
        return kCompression16;
    const bool needsWide = std::any_of(text.begin(), text.end(), [](char16_t unit) { return unit > 0xFF; });
    return needsWide ? kCompression16 : kCompression8;
}

std::vector<uint8_t> encodeDcharacters(const std::u16string& text, uint8_t compressionId, size_t maxBytes)
{
    std::vector<uint8_t> out;
    if (text.empty())
        return out;
    const uint8_t id = effectiveCompressionId(text, compressionId);
    const size_t needed = 1 + text.size() * (id == kCompression16 ? 2 : 1);
    if (needed > maxBytes)
        throw fs::CUnsupported();
    out.reserve(needed);
    out.push_back(id);
    appendCharacters(out, text, text.size(), id);
    return out;
}

void writeDstringField(uint8_t* field, size_t fieldLength, const std::u16string& text, uint8_t compressionId)
{
    std::memset(field, 0, fieldLength);
    // An empty string or a field shorter than five bytes stays all zero, including the length
    // byte.
    if (text.empty() || fieldLength < 5)
        return;
    const uint8_t id = effectiveCompressionId(text, compressionId);
    const size_t bytesPerCharacter = id == kCompression16 ? 2 : 1;
    // Four bytes of the field are kept back from the characters; e.g. a 32-byte field with
    // two-byte units holds at most 14 units, so the written length is 29.
    size_t count = std::min(text.size(), (fieldLength - 4) / bytesPerCharacter);
    // When truncated, a trailing high surrogate is dropped so the field never ends with half of a
    // pair.
    if (count < text.size() && count > 0 && isHighSurrogate(text[count - 1]))
        --count;
    std::vector<uint8_t> out;
    out.push_back(id);
    appendCharacters(out, text, count, id);
    std::memcpy(field, out.data(), out.size());
    field[fieldLength - 1] = static_cast<uint8_t>(out.size());
}

std::u16string decodeDcharacters(const uint8_t* bytes, size_t length)
{
    std::u16string text;
    if (length == 0)
        return text;
    const uint8_t id = bytes[0];
    if (id == kCompression8) {
        for (size_t index = 1; index < length; ++index)
            text.push_back(static_cast<char16_t>(bytes[index]));
    } else if (id == kCompression16) {
        for (size_t index = 1; index < length; index += 2) {
            // An odd final byte is read as the high byte of a unit whose low byte is zero.
            const uint8_t low = index + 1 < length ? bytes[index + 1] : 0;
            text.push_back(static_cast<char16_t>((bytes[index] << 8) | low));
        }
    }
    // An unknown compression ID falls through both branches and yields an empty string.
    return text;
}

std::u16string decodeDstringField(const uint8_t* field, size_t fieldLength)
{
    if (fieldLength == 0)
        return {};
    // Clamping to fieldLength - 1 keeps the length byte itself out of the text even when it claims
    // more.
    const size_t length = std::min<size_t>(field[fieldLength - 1], fieldLength - 1);
    return decodeDcharacters(field, length);
}

}  // namespace fs::udf
