/*
 * Holds one disc-information record behind the reference-counted ICDInfo interface. Allocate
 * creates its buffers one kind at a time and stores the count or byte size that goes with each.
 * Clone deep-copies the whole record into a new object. Allocation uses the nothrow forms, so
 * running out of memory shows as false from Allocate or null from Clone, not as an exception.
 */
#include "drive_commands/driver_layer/CCDInfo_Impl.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "peru/atomic.h"

namespace drive_commands {
namespace {

// A null source stays null in the copy without marking it incomplete; only a failed allocation for
// an existing buffer does that.
std::unique_ptr<uint8_t[]> copyBytes(const std::unique_ptr<uint8_t[]>& source, size_t size, bool& complete) {
    if (!source)
        return nullptr;
    auto copy = AllocateBytes(size);
    if (!copy) {
        complete = false;
        return nullptr;
    }
    std::memcpy(copy.get(), source.get(), size);
    return copy;
}

// A negative count counts as zero, so -3 entries give 0 bytes rather than a huge size.
size_t countedSize(int32_t count, size_t element) {
    return static_cast<size_t>(count > 0 ? count : 0) * element;
}

// Allocates the member when it has no buffer yet.
bool allocateMember(std::unique_ptr<uint8_t[]>& member, size_t size) {
    // A buffer already present is kept and the call fails, so each kind can be allocated only once
    // per record.
    if (member)
        return false;
    member = AllocateBytes(size);
    return member != nullptr;
}

}  // namespace

std::unique_ptr<uint8_t[]> AllocateBytes(size_t size) {
    // A zero size still allocates one byte, so success always gives a non-null buffer; the
    // trailing parentheses zero every byte.
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size == 0 ? 1 : size]());
}

CCDInfo_Impl::CCDInfo_Impl(CDInfoRecord&& record) : m_record(std::move(record)) {}

int32_t CCDInfo_Impl::AddRef() {
    peru::atomicIncrement(m_references);
    return m_references;
}

int32_t CCDInfo_Impl::Release() {
    if (peru::atomicDecrement(m_references))
        return 1;
    delete this;
    return 0;
}

bool CCDInfo_Impl::QueryInterface(int32_t id, void** out) {
    if (!out)
        return false;
    *out = nullptr;
    // Only the base interface and ICDInfo are answered; on success the caller holds a new
    // reference, and on any failure *out is null.
    if (id != vlmx::IInterface::kId && id != vlmx::ICDInfo::kId)
        return false;
    AddRef();
    *out = static_cast<vlmx::ICDInfo*>(this);
    return true;
}

// The TOC and the full TOC are copied by the size they were allocated with,
// never by the data length the drive wrote into their headers.
vlmx::ICDInfo* CCDInfo_Impl::Clone() {
    const CDInfoRecord& from = m_record;
    CDInfoRecord copy;
    bool complete = true;
    copy.discInformation = copyBytes(from.discInformation, kDiscInfoSize, complete);
    copy.sessionInformation = copyBytes(from.sessionInformation, kSessionInfoSize, complete);
    copy.entriesA = copyBytes(from.entriesA, countedSize(from.entryCountA, kEntryASize), complete);
    copy.toc = copyBytes(from.toc, from.tocBytes, complete);
    copy.trackRecords = copyBytes(from.trackRecords, countedSize(from.trackCount, kTrackRecordSize), complete);
    copy.fullToc = copyBytes(from.fullToc, from.fullTocBytes, complete);
    copy.cdText = copyBytes(from.cdText, countedSize(from.cdTextCount, kCdTextEntrySize), complete);
    // The layer table is allocated with at least one entry, as in Allocate, but only layerCount
    // entries are copied; a zero count leaves the single entry zeroed.
    if (from.layerSizes) {
        copy.layerSizes.reset(new (std::nothrow) int64_t[static_cast<size_t>(std::max(from.layerCount, 1))]());
        complete = complete && copy.layerSizes;
        if (copy.layerSizes)
            std::memcpy(copy.layerSizes.get(), from.layerSizes.get(),
                        countedSize(from.layerCount, sizeof(int64_t)));
    }
    // One failed buffer fails the whole clone, and the partial copies are freed with the local
    // record.
    if (!complete)
        return nullptr;
    copy.entryCountA = from.entryCountA;
    copy.tocCount = from.tocCount;
    copy.tocBytes = from.tocBytes;
    copy.fullTocBytes = from.fullTocBytes;
    copy.trackCount = from.trackCount;
    copy.freeBlocks = from.freeBlocks;
    copy.fullTocCount = from.fullTocCount;
    copy.cdTextCount = from.cdTextCount;
    copy.mediumName = from.mediumName;
    copy.familyName = from.familyName;
    copy.discType = from.discType;
    copy.family = from.family;
    copy.rewritable = from.rewritable;
    copy.layerCount = from.layerCount;
    copy.valueA = from.valueA;
    copy.valueB = from.valueB;
    copy.capacity = from.capacity;
    copy.flag = from.flag;
    return new (std::nothrow) CCDInfo_Impl(std::move(copy));
}

// kind 0 is disc information, 1 session information, 2 entries A, 3 TOC, 4 track records, 5 full
// TOC, 6 CD-Text and 8 layer sizes; any other kind, 7 included, fails. The comma expressions store
// the count only when the allocation succeeded.
bool CCDInfo_Impl::Allocate(int32_t kind, int32_t count) {
    if (count < 0)
        return false;
    CDInfoRecord& r = m_record;
    switch (kind) {
    case 0: return allocateMember(r.discInformation, kDiscInfoSize);
    case 1: return allocateMember(r.sessionInformation, kSessionInfoSize);
    case 2: return allocateMember(r.entriesA, countedSize(count, kEntryASize)) && (r.entryCountA = count, true);
    case 3:
        // The TOC and full TOC get count entries plus 4 header bytes, and the byte size is stored
        // rather than the count.
        return allocateMember(r.toc, countedSize(count, kTocEntrySize) + 4) &&
               (r.tocBytes = countedSize(count, kTocEntrySize) + 4, true);
    case 4:
        return allocateMember(r.trackRecords, countedSize(count, kTrackRecordSize)) && (r.trackCount = count, true);
    case 5:
        return allocateMember(r.fullToc, countedSize(count, kFullTocEntrySize) + 4) &&
               (r.fullTocBytes = countedSize(count, kFullTocEntrySize) + 4, true);
    case 6: return allocateMember(r.cdText, countedSize(count, kCdTextEntrySize)) && (r.cdTextCount = count, true);
    case 8:
        if (r.layerSizes)
            return false;
        r.layerSizes.reset(new (std::nothrow) int64_t[static_cast<size_t>(std::max(count, 1))]());
        if (!r.layerSizes)
            return false;
        r.layerCount = count;
        return true;
    default: return false;
    }
}

// A missing table or an index outside 0 to layerCount-1 reads as 0.
int64_t CCDInfo_Impl::getLayerSize(int32_t index) {
    if (!m_record.layerSizes || index < 0 || index >= m_record.layerCount)
        return 0;
    return m_record.layerSizes[static_cast<size_t>(index)];
}

}  // namespace drive_commands
