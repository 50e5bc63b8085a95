/*
 * Maps positions in the user-data stream onto raw sectors. Each fetch reads up to 32 whole raw
 * sectors from the source and checks each one's sync bytes and mode byte. It then copies the 2048
 * user bytes that follow each sector's 16-byte header.
 */
#include "formats/CRawSectorReadStream.h"

#include <algorithm>
#include <cstring>

#include "core/references.h"
#include "streams/streamPositioning.h"

namespace vlmx::engine {
namespace {

// Sectors fetched from the source at once.
constexpr int64_t kSectorsPerFetch = 32;
constexpr uint8_t kSync[12] = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};

bool isMode1Sector(const uint8_t* raw) {
    return std::memcmp(raw, kSync, sizeof kSync) == 0 && raw[15] == 1;
}

}  // namespace

// Only whole raw sectors count. A 4704-byte source gives 2 × 2048 = 4096 bytes, and a trailing
// partial sector is dropped.
CRawSectorReadStream::CRawSectorReadStream(IReadStream* source)
    : CReadStreamBase(source->GetLength() / kRawBytes * kUserBytes, nullptr),
      m_source(withReference(source)),
      m_raw(static_cast<size_t>(kSectorsPerFetch * kRawBytes)) {}

CRawSectorReadStream::~CRawSectorReadStream() {
    m_source->Release();
}

uint32_t CRawSectorReadStream::fetch(void* buffer, uint32_t n) {
    const int64_t sector = position() / kUserBytes;
    const int64_t offset = position() % kUserBytes;
    // Example: at position 3000, sector is 1 and offset 952. Asking for 4096 gives wanted 4096 and
    // sectors (952 + 4096 + 2047) / 2048 = 3. That reads 3 × 2352 raw bytes and copies 1096 + 2048
    // + 952. The cap keeps sectors at most 32, the size of m_raw.
    const int64_t wanted = std::min<int64_t>(n, kSectorsPerFetch * kUserBytes - offset);
    const int64_t sectors = (offset + wanted + kUserBytes - 1) / kUserBytes;
    const auto rawBytes = static_cast<uint32_t>(sectors * kRawBytes);
    if (!positionStream(m_source, sector * kRawBytes) || !m_source->ReadEx(m_raw.data(), rawBytes))
        return 0;
    auto* out = static_cast<uint8_t*>(buffer);
    int64_t done = 0;
    for (int64_t i = 0; i < sectors; ++i) {
        const uint8_t* raw = m_raw.data() + i * kRawBytes;
        // One bad sector makes the whole fetch answer 0, even when earlier sectors were already
        // copied.
        if (!isMode1Sector(raw))
            return 0;
        const int64_t from = i == 0 ? offset : 0;
        const int64_t count = std::min(kUserBytes - from, wanted - done);
        std::memcpy(out + done, raw + 16 + from, static_cast<size_t>(count));
        done += count;
    }
    return static_cast<uint32_t>(done);
}

}  // namespace vlmx::engine
