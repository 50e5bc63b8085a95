// The steps of an appended session: earlier sessions' areas kept free, a
// second copy of the descriptor set and the disc-information record.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "disc_filesystems/iso/CISOVolume.h"
#include "disc_filesystems/iso/readSessionList.h"
#include "disc_filesystems/iso/writeRecord.h"
#include "vlmx/IManager.h"
#include "vlmx/IPreviousSessionSource.h"
#include "vlmx/IReadStream.h"

namespace {

// Starting block for three placements: the search for room for the second descriptor set, the
// lowest block allowed for the copied previous descriptors, and the disc-information record.
constexpr int32_t kDiscInfoPreferredBlock = 257;
// Blocks kept between the end of the second descriptor set and the copy of the previous session's
// descriptors.
constexpr int32_t kPreviousDescriptorGap = 64;
constexpr int32_t kReservedFlags = 2;

// Areas of kinds 1, 3 and 5 are skipped by reservePreviousSession; every other kind has its span
// filled with zeros.
bool needsReservation(int32_t kind) { return kind != 1 && kind != 3 && kind != 5; }

bool fitsBlock(int64_t block) { return block >= 0 && block <= std::numeric_limits<int32_t>::max(); }

// An unchecked cast: the held pointer is either null or the IPreviousSessionSource pointer that
// QueryInterface returned in setPreviousSessionSource.
vlmx::IPreviousSessionSource* sessionSourceOf(vlmx::IInterface* held) {
    return static_cast<vlmx::IPreviousSessionSource*>(held);
}

}  // namespace

CISOVolume::SessionSourceHold::~SessionSourceHold() {
    if (source)
        source->Release();
}

// Refused once the volume is read-only or layout has begun. A null source clears the held one. A
// non-null source that fails QueryInterface leaves the old one in place. Otherwise the old
// reference is released and the queried one is kept.
bool CISOVolume::setPreviousSessionSource(vlmx::IInterface* source) {
    if (m_readOnly || m_layoutStarted)
        return false;
    void* out = nullptr;
    if (source && !source->QueryInterface(vlmx::IPreviousSessionSource::kId, &out))
        return false;
    if (m_sessionSource.source)
        m_sessionSource.source->Release();
    m_sessionSource.source = static_cast<vlmx::IInterface*>(static_cast<vlmx::IPreviousSessionSource*>(out));
    return true;
}

bool CISOVolume::reservePreviousSession() {
    // Cleared on every call, so a volume with no source lays out as a single session.
    m_hasSessionSource = false;
    m_previousSessionBase = 0;
    m_secondSetBlock = 0;
    m_secondSetBlockCount = 0;
    vlmx::IPreviousSessionSource* source = sessionSourceOf(m_sessionSource.source);
    if (!source)
        return true;
    m_hasSessionSource = true;
    // A negative base is clamped to 0.
    m_previousSessionBase = std::max<int64_t>(0, source->getBaseValue());
    const int64_t blockBytes = (m_options & kXA) ? 2336 : kSectorBytes;
    const int32_t areas = source->getAreaCount();
    for (int32_t i = 0; i < areas; ++i) {
        if (!needsReservation(source->getAreaKind(i)))
            continue;
        const int64_t start = source->getAreaStart(i);
        const int64_t length = source->getAreaLength(i);
        // Areas whose start or length does not fit an int32 are skipped, as are areas whose zero
        // stream cannot be made; the method still returns true.
        if (!fitsBlock(start) || length <= 0 || length > std::numeric_limits<int32_t>::max())
            continue;
        vlmx::IReadStream* zeros = m_manager->createZeroStream(length * blockBytes, m_context);
        if (!zeros)
            continue;
        m_map.placeStreamAt(zeros, static_cast<int32_t>(start), kReservedFlags);
        zeros->Release();
    }
    return true;
}

bool CISOVolume::writeSecondDescriptorSet(int32_t end) {
    if (!m_hasSessionSource)
        return true;
    // The first 16 blocks of the session are left out of the count. For example, a session
    // starting at 1000 with end 1020 gives 4 blocks.
    const int32_t count = end - m_sessionStart - 16;
    if (count <= 0)
        return true;
    int32_t start = kDiscInfoPreferredBlock;
    // findFreeSpace moves start to the free run it found for count blocks, searching from block
    // 257.
    const bool written = m_map.findFreeSpace(count, start);
    int32_t block = start;
    if (!written)
        report(kPlacementFailed);
    if (!written || !placeDescriptors(block)) {
        // Zeroed on failure, so placePreviousDescriptors and recordPreviousSession treat the
        // second set as absent.
        m_secondSetBlock = 0;
        m_secondSetBlockCount = 0;
        return false;
    }
    m_secondSetBlock = start;
    // placeDescriptors moves block past what it wrote, so the difference is the number of blocks
    // actually used.
    m_secondSetBlockCount = block - start;
    return true;
}

// The previous session's descriptor set, copied with at least one block of
// zeros behind it so that a reader of the copy meets an end.
bool CISOVolume::placePreviousDescriptors(int64_t& isoLocation) {
    // Reached only from recordPreviousSession after it has checked that the source is not null.
    vlmx::IPreviousSessionSource* source = sessionSourceOf(m_sessionSource.source);
    const auto* data = static_cast<const uint8_t*>(source->getDescriptorData());
    const int64_t n = data ? source->getDescriptorDataSize() : 0;
    if (n <= 0)
        return true;
    const int64_t blockBytes = (m_options & kXA) ? 2336 : kSectorBytes;
    if (n > std::numeric_limits<int32_t>::max() - blockBytes)
        return false;
    // For example, with 2048-byte blocks and n of 4096, an all-zero last 2048 bytes keeps the size
    // at 4096. Any nonzero byte there makes the size 6144, and calloc supplies the added zeros.
    const bool zeroTail =
        n > blockBytes && std::all_of(data + n - blockBytes, data + n, [](uint8_t b) { return b == 0; });
    const int64_t size = zeroTail ? n : n + blockBytes;
    void* copy = std::calloc(static_cast<size_t>(size), 1);
    if (!copy)
        return false;
    std::memcpy(copy, data, static_cast<size_t>(n));
    // free is passed as the deleter, so the stream owns copy once created; copy is freed here only
    // when no stream was made.
    vlmx::IReadStream* stream = m_manager->createMemoryStream(copy, size, &std::free, m_context);
    if (!stream) {
        std::free(copy);
        return false;
    }
    int64_t preferred = kDiscInfoPreferredBlock;
    // For example, a second set at block 300 with 20 blocks makes the preferred block 384.
    if (m_secondSetBlock > 0)
        preferred = std::max(preferred, m_secondSetBlock + m_secondSetBlockCount + kPreviousDescriptorGap);
    int32_t block = static_cast<int32_t>(std::min<int64_t>(preferred, std::numeric_limits<int32_t>::max()));
    const bool placed = m_map.placeStreamAfter(stream, block, 0);
    stream->Release();
    if (placed)
        isoLocation = block;
    return placed;
}

bool CISOVolume::recordPreviousSession() {
    m_discInfoBlock = -1;
    m_discInfoBlockCount = 0;
    vlmx::IPreviousSessionSource* source = sessionSourceOf(m_sessionSource.source);
    if (!source || !m_hasSessionSource)
        return true;
    std::vector<DiscSessionEntry> entries = readSessionList(source);
    // The newest earlier session gets its descriptors copied only when it has no ISO location yet.
    if (entries.back().isoLocation <= 0 && !placePreviousDescriptors(entries.back().isoLocation)) {
        report(kPlacementFailed);
        return false;
    }
    DiscSessionEntry current;
    current.isoLocation = m_secondSetBlock > 0 ? m_secondSetBlock : 0;
    // The current session's entry uses 0 for a missing second set or UDF location.
    current.udfLocation = getUdfLocation() > 0 ? getUdfLocation() : 0;
    entries.push_back(current);

    vlmx::IReadStream* record = writeRecord(entries, m_manager);
    if (!record) {
        report(kPlacementFailed);
        return false;
    }
    const int64_t length = record->GetLength();
    int32_t block = kDiscInfoPreferredBlock;
    const bool placed = m_map.placeStreamAfter(record, block, 0);
    record->Release();
    if (!placed) {
        report(kPlacementFailed);
        return false;
    }
    m_discInfoBlock = block;
    // Rounded up: the record's last, partly filled block is one of its own.
    const int64_t blockBytes = (m_options & kXA) ? 2336 : kSectorBytes;
    // For example, a 5000-byte record with 2048-byte blocks takes 3 blocks.
    m_discInfoBlockCount = (length + blockBytes - 1) / blockBytes;
    return true;
}
