/*
 * Checks the boot-info table of an El Torito boot image and builds a copy of the image with that
 * table recomputed. The table holds 32-bit little-endian words: bytes 8 and 12 are left to the
 * caller, byte 16 holds the length, byte 20 the checksum, and the reserved words run from byte 24
 * to the table end. The checksum is the sum of the words from the table end up to the length.
 * checkBootImage must succeed first, because it keeps the stream that buildPatchedImage reads.
 * Each refusal stores a code, reports it and sets the last result.
 */
#include "disc_filesystems/iso/CBootImageChecker.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "disc_filesystems/engine/lastResult.h"
#include "vlmx/IManager.h"
#include "vlmx/IMessageSink.h"
#include "vlmx/IReadStream.h"

namespace {

constexpr uint32_t kChunkSize = 2048;
constexpr int32_t kReportKind = 34;

uint32_t readLittleEndian32(const uint8_t* at) {
    return uint32_t{at[0]} | (uint32_t{at[1]} << 8) | (uint32_t{at[2]} << 16) | (uint32_t{at[3]} << 24);
}

void writeLittleEndian32(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
    at[2] = static_cast<uint8_t>(value >> 16);
    at[3] = static_cast<uint8_t>(value >> 24);
}

// Mixed reserved words fail; only all zero or all placeholder words pass.
bool reservedBytesValid(const uint8_t* table) {
    bool allZero = true;
    bool allPlaceholder = true;
    for (int32_t at = 24; at < CBootImageChecker::kTableEnd; at += 4) {
        const uint32_t word = readLittleEndian32(table + at);
        allZero = allZero && word == 0;
        allPlaceholder = allPlaceholder && word == CBootImageChecker::kPlaceholder;
    }
    return allZero || allPlaceholder;
}

}  // namespace

CBootImageChecker::CBootImageChecker(vlmx::IManager* manager, vlmx::IMessageSink* context)
    : m_manager(manager), m_context(context) {
    if (m_manager)
        m_manager->AddRef();
    if (m_context)
        m_context->AddRef();
}

CBootImageChecker::~CBootImageChecker() {
    if (m_stream)
        m_stream->Release();
    if (m_context)
        m_context->Release();
    if (m_manager)
        m_manager->Release();
}

// Always answers false, so that callers can return its result directly.
bool CBootImageChecker::refuse(int32_t code) {
    m_refusal = code;
    if (m_context && !m_context->isMessageSuppressed(code))
        m_context->reportEvent(kReportKind, 1, code, nullptr);
    setLastResult(code, nullptr);
    return false;
}

// A short last chunk is zero-padded before it is summed. With 6 bytes left, one word is bytes 0 to
// 3 and the next is bytes 4 and 5 followed by two zeros. Bytes that ReadSome does not deliver also
// count as zero. The sum wraps modulo 2^32.
bool CBootImageChecker::sumWords(vlmx::IReadStream* stream, int64_t length, uint32_t& sum) {
    uint8_t chunk[kChunkSize];
    while (length > 0) {
        const uint32_t want = length < kChunkSize ? static_cast<uint32_t>(length) : kChunkSize;
        std::memset(chunk, 0, sizeof chunk);
        stream->ReadSome(chunk, want);
        if (stream->HasError())
            return false;
        for (uint32_t at = 0; at < want; at += 4)
            sum += readLittleEndian32(chunk + at);
        length -= want;
    }
    return true;
}

bool CBootImageChecker::checkBootImage(vlmx::IReadStream* stream, int32_t mode) {
    m_refusal = 0;
    if (!stream)
        return refuse(kImageTooShort);
    const int64_t streamLength = stream->GetLength();
    int64_t length = streamLength;
    if (mode & kFullCheck) {
        // A failed rewind answers false without setting a refusal code.
        if (!stream->Rewind())
            return false;
        uint8_t table[kTableEnd];
        if (!stream->ReadEx(table, kTableEnd))
            return refuse(kImageTooShort);
        const uint32_t lengthField = readLittleEndian32(table + 16);
        const uint32_t checksumField = readLittleEndian32(table + 20);
        // Both fields still holding the placeholder means that no table was filled in, which is
        // accepted only when the length comes from the stream.
        if (lengthField == kPlaceholder && checksumField == kPlaceholder) {
            if (!(mode & kLengthFromStream))
                return refuse(kPlaceholderLength);
        } else if (!(mode & kLengthFromStream)) {
            length = lengthField;
        }
        // A table that claims less than itself cannot be summed behind byte 64.
        if (streamLength < length || length < kTableEnd)
            return refuse(kNoBootInfoTable);
        if (!reservedBytesValid(table))
            return refuse(kNoBootInfoTable);
        uint32_t sum = 0;
        // The rewind leaves the stream at its start for its later readers.
        if (!sumWords(stream, length - kTableEnd, sum) || !stream->Rewind())
            return false;
        if (sum != checksumField)
            return refuse(kNoBootInfoTable);
    } else if (streamLength < kTableEnd) {
        return refuse(kImageTooShort);
    }
    // The length must fit the table's 32-bit length field.
    if (length > std::numeric_limits<uint32_t>::max())
        return refuse(kNoBootInfoTable);
    // The new stream gets its reference before the old one is released, so checking the same
    // stream again keeps it alive.
    stream->AddRef();
    if (m_stream)
        m_stream->Release();
    m_stream = stream;
    m_length = length;
    return true;
}

// Bytes 0 to 15 are kept as read, and the rest of the table is zeroed. The length field is then
// set to the current stream length rather than the checked length. The checksum covers the whole
// stream after the table.
vlmx::IReadStream* CBootImageChecker::buildPatchedImage(uint8_t** outPvdField, uint8_t** outImageField) {
    if (!m_stream || !m_manager)
        return nullptr;
    auto* table = static_cast<uint8_t*>(std::calloc(1, kTableEnd));
    if (!table)
        return nullptr;
    if (!m_stream->Rewind() || !m_stream->ReadEx(table, kTableEnd)) {
        std::free(table);
        return nullptr;
    }
    const int64_t streamLength = m_stream->GetLength();
    std::memset(table + 16, 0, kTableEnd - 16);
    writeLittleEndian32(table + 16, static_cast<uint32_t>(streamLength));
    uint32_t sum = 0;
    if (!sumWords(m_stream, streamLength - kTableEnd, sum)) {
        std::free(table);
        return nullptr;
    }
    writeLittleEndian32(table + 20, sum);

    // The table buffer goes to the memory stream with std::free as its release function. It is
    // freed here only when that stream could not be made.
    vlmx::IReadStream* head = m_manager->createMemoryStream(table, kTableEnd, &std::free, m_context);
    if (!head) {
        std::free(table);
        return nullptr;
    }
    vlmx::IReadStream* tail = m_manager->createSubStream(m_stream, kTableEnd, -1, m_context);
    vlmx::IReadStream* patched = nullptr;
    if (tail) {
        vlmx::IReadStream* const parts[] = {head, tail};
        patched = m_manager->createConcatStream(parts, 2, m_context);
        tail->Release();
    }
    head->Release();
    // The out pointers point at bytes 8 and 12 of the table buffer. They are set only when the
    // concatenation was made.
    if (patched) {
        if (outPvdField)
            *outPvdField = table + 8;
        if (outImageField)
            *outImageField = table + 12;
    }
    return patched;
}
