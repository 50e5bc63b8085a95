/*
 * Reads a whole input stream into memory at construction and decodes it once. The encoding is
 * chosen by a leading byte-order mark, or by a default encoding when there is none. The decoded
 * text is then handed out line by line through a line tokenizer. rewind replaces that tokenizer to
 * start over, and hasMoreLines, readLine, readRemainingLines and getLineCount all use the current
 * one. The static detectBOMType and getBOMSize pick the decoder and how many leading bytes to
 * skip.
 */
#include "peru/CTextFileReader.h"

#include <cstring>
#include <string>
#include <vector>

#include "peru/CException.h"
#include "peru/CInvalidArgError.h"
#include "peru/IStreamManager.h"
#include "peru/CMemoryIOStream.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"

namespace peru {

namespace {

// The number of bytes per read when the stream is copied into memory.
constexpr int32_t COPY_BLOCK_SIZE = 1024;

// Decoders get a valid pointer even for no bytes, so an empty file gives an
// empty string of the encoding rather than a null one.
const uint8_t NO_BYTES[4] = {0, 0, 0, 0};

// A too-short input returns false first, so memcmp never reads past length.
bool startsWith(const uint8_t* data, int32_t length, std::initializer_list<uint8_t> mark) {
    if (length < static_cast<int32_t>(mark.size())) return false;
    return std::memcmp(data, mark.begin(), mark.size()) == 0;
}

// UTF-32 units in the given byte order; units that are no Unicode scalar
// value are skipped, as the other decoders skip invalid units, and a partial
// unit at the end is dropped.
String decodeUTF32(const uint8_t* data, int32_t length, bool bigEndian) {
    std::vector<uint32_t> units;
    units.reserve(static_cast<std::size_t>(length / 4) + 1);
    // The loop runs while a full 4-byte unit remains. With 10 bytes it reads offsets 0 and 4 and
    // drops the last 2 bytes.
    for (int32_t offset = 0; length - offset >= 4; offset += 4) {
        const uint8_t* b = data + offset;
        const uint32_t unit =
            bigEndian ? (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3]
                      : (uint32_t(b[3]) << 24) | (uint32_t(b[2]) << 16) | (uint32_t(b[1]) << 8) | b[0];
        // Values above 0x10FFFF and surrogate halves 0xD800 to 0xDFFF are not scalar values.
        if (unit > 0x10FFFF || (unit >= 0xD800 && unit <= 0xDFFF)) continue;
        units.push_back(unit);
    }
    const int unitCount = static_cast<int>(units.size());
    // A zero follows the units, but the count passed excludes it.
    units.push_back(0);
    return stringFromUTF32(units.data(), unitCount);
}

// A partial unit at the end is dropped.
String decodeUTF16LE(const uint8_t* data, int32_t length) {
    // & ~1 clears the low bit: 7 bytes become 6, which is three units.
    return stringFromUTF16(data, length & ~1);
}

String decodeUTF16BE(const uint8_t* data, int32_t length) {
    const int32_t evenLength = length & ~1;
    // The two extra bytes stay zero and follow the swapped units.
    std::vector<uint8_t> swapped(static_cast<std::size_t>(evenLength) + 2, 0);
    // Each byte pair is swapped into the order that decodeUTF16LE hands to stringFromUTF16
    // directly.
    for (int32_t offset = 0; offset < evenLength; offset += 2) {
        swapped[offset] = data[offset + 1];
        swapped[offset + 1] = data[offset];
    }
    return stringFromUTF16(swapped.data(), evenLength);
}

// Latin-1, UTF-8, UTF-16LE and UTF-32LE have their own decoders; any other value, the code page
// one included, goes to stringFromCP.
String decodeInEncoding(const uint8_t* data, int32_t length, int32_t encoding) {
    const char* text = reinterpret_cast<const char*>(data);
    switch (encoding) {
    case TEXT_ENCODING_LATIN1: return stringFromLatin1(text, length);
    case TEXT_ENCODING_UTF8: return stringFromUTF8(text, length);
    case TEXT_ENCODING_UTF16LE: return decodeUTF16LE(data, length);
    case TEXT_ENCODING_UTF32LE: return decodeUTF32(data, length, false);
    default: return stringFromCP(text, length);
    }
}

// The encodings without a decoder of their own (UTF-7, UTF-1, UTF-EBCDIC,
// SCSU, BOCU-1, GB-18030) fall back to the default encoding after the mark.
String decode(const uint8_t* data, int32_t length, int32_t defaultEncoding) {
    const int32_t bomType = CTextFileReader::detectBOMType(data, length);
    // BOM_NONE has size 0, so rest equals data in that case.
    const int32_t bomSize = CTextFileReader::getBOMSize(bomType);
    const uint8_t* rest = data + bomSize;
    const int32_t restLength = length - bomSize;
    switch (bomType) {
    case BOM_NONE: return decodeInEncoding(data, length, defaultEncoding);
    case BOM_UTF8: return stringFromUTF8(reinterpret_cast<const char*>(rest), restLength);
    case BOM_UTF16BE: return decodeUTF16BE(rest, restLength);
    case BOM_UTF16LE: return decodeUTF16LE(rest, restLength);
    case BOM_UTF32BE: return decodeUTF32(rest, restLength, true);
    case BOM_UTF32LE: return decodeUTF32(rest, restLength, false);
    default: return decodeInEncoding(rest, restLength, defaultEncoding);
    }
}

} // namespace

int32_t CTextFileReader::detectBOMType(const uint8_t* data, int32_t length) {
    // The shortest mark is 2 bytes, so less input, or no data at all, cannot carry one.
    if (!data || length < 2) return BOM_NONE;
    if (length >= 4) {
        // The 4-byte marks are tested first. FF FE 00 00 is UTF-32LE, while FF FE 41 00 falls
        // through to UTF-16LE at the next check.
        if (startsWith(data, length, {0x00, 0x00, 0xFE, 0xFF})) return BOM_UTF32BE;
        if (startsWith(data, length, {0xFF, 0xFE, 0x00, 0x00})) return BOM_UTF32LE;
        if (startsWith(data, length, {0xFF, 0xFE})) return BOM_UTF16LE;
        if (startsWith(data, length, {0xDD, 0x73, 0x66, 0x73})) return BOM_UTF_EBCDIC;
        if (startsWith(data, length, {0x84, 0x31, 0x95, 0x33})) return BOM_GB18030;
    }
    // startsWith rejects a 3-byte mark on 2 bytes of input, so these checks are safe for any
    // length of 2 or more.
    if (startsWith(data, length, {0xEF, 0xBB, 0xBF})) return BOM_UTF8;
    if (startsWith(data, length, {0xF7, 0x64, 0x4C})) return BOM_UTF1;
    if (startsWith(data, length, {0x0E, 0xFE, 0xFF})) return BOM_SCSU;
    if (startsWith(data, length, {0xFE, 0xFF})) return BOM_UTF16BE;
    // FF FE is tested again here for inputs of 2 or 3 bytes, which skip the 4-byte block.
    if (startsWith(data, length, {0xFF, 0xFE})) return BOM_UTF16LE;
    if (startsWith(data, length, {0x2B, 0x2F})) return BOM_UTF7;
    if (startsWith(data, length, {0xFB, 0xEE})) return BOM_BOCU1;
    return BOM_NONE;
}

// The sizes equal the mark lengths tested in detectBOMType, so decode skips exactly the mark.
int32_t CTextFileReader::getBOMSize(int32_t type) {
    switch (type) {
    case BOM_UTF8: return 3;
    case BOM_UTF16BE: return 2;
    case BOM_UTF16LE: return 2;
    case BOM_UTF32BE: return 4;
    case BOM_UTF32LE: return 4;
    case BOM_UTF7: return 2;
    case BOM_UTF1: return 3;
    case BOM_UTF_EBCDIC: return 4;
    case BOM_SCSU: return 3;
    case BOM_BOCU1: return 2;
    case BOM_GB18030: return 4;
    default: return 0;
    }
}

CTextFileReader::CTextFileReader(P<IInStream> stream, int32_t defaultEncoding)
    : m_stream(std::move(stream)) {
    // A null stream is rejected before anything is read.
    if (!m_stream) throw CInvalidArgError(u"CTextFileReader", u"stream", this);
    P<CMemoryIOStream> memory = createMemoryIOStream(nullptr);
    // The whole stream is read here; nothing is read from it later.
    memory->writeFrom(m_stream.get(), nullptr, COPY_BLOCK_SIZE);
    P<IMemoryBlock> block = memory->getMemoryBlock();
    const uint8_t* data = block->getData();
    const int32_t length = block->getSize();
    // A null block pointer gives length 0, and a pointer with length 0 is replaced by NO_BYTES.
    m_text = decode(data && length > 0 ? data : NO_BYTES, data ? length : 0, defaultEncoding);
    // rewind creates the first tokenizer, which every line method uses.
    rewind();
}

// openFile runs before the delegated constructor, so a null file throws before any stream exists.
CTextFileReader::CTextFileReader(IURI* file, int32_t defaultEncoding)
    : CTextFileReader(openFile(file), defaultEncoding) {}

P<IInStream> CTextFileReader::openFile(IURI* file) {
    if (!file) throw CInvalidArgError(u"CTextFileReader", u"file");
    return getStreamManager()->createInStream(file, 2);
}

CTextFileReader::~CTextFileReader() = default;

bool CTextFileReader::hasMoreLines() {
    return m_lines->hasMoreTokens();
}

// A new tokenizer over the same decoded text starts again at the first line; the stream is not
// read again.
void CTextFileReader::rewind() {
    m_lines = createObject<CStringLineTokenizerEnum>(__FILE__, __LINE__, m_text);
}

String CTextFileReader::readLine() {
    // Throws once lines run out, so callers check hasMoreLines first.
    if (!m_lines->hasMoreTokens()) {
        throw CException(String("Error readline. No more lines to read"), String());
    }
    return m_lines->nextToken();
}

// Lines are joined with '\n' and no trailing newline, whatever separators the file used. Each line
// is measured in 2-byte UTF-16 units.
String CTextFileReader::readRemainingLines() {
    std::u16string joined;
    while (m_lines->hasMoreTokens()) {
        const String line = toWCharEncoding(m_lines->nextToken());
        // '\n' is added only after content, so empty lines before any content add nothing: lines
        // "", "", "a" give "a".
        if (!joined.empty()) joined += u'\n';
        const int unitCount = line->getByteLength() / 2;
        if (unitCount > 0) {
            joined.append(static_cast<const char16_t*>(line.getData()),
                          static_cast<std::size_t>(unitCount));
        }
    }
    // No lines left, or only empty ones, give a null String rather than an empty one.
    if (joined.empty()) return String(null);
    return stringFromWChar(joined.data(), static_cast<int>(joined.size()));
}

int32_t CTextFileReader::getLineCount() {
    return m_lines->countTokens();
}

// The whole decoded text without its mark; it is unaffected by reading lines.
String CTextFileReader::getText() {
    return m_text;
}

} // namespace peru
