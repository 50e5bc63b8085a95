/*
 * Keeps a sparse map from block numbers to slices. Each slice is a run of blocks that either reads
 * through to a block source, or reads zeros when it has none, or, once materialized, holds one
 * block of bytes in memory. Every slice carries flags and a tag. Written and free slices are also
 * listed in two side indexes, and the free index threads its values into a list that allocation
 * walks to find runs. Reads, writes, claims, allocations, releases and source mappings first split
 * slices at the range ends, so changes stay inside the range. m_slices owns every value; the
 * indexes only point at them.
 */
#include "disc_filesystems/udf/CBlockBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "CSliceEnum.h"

namespace fs {

namespace {

// Returned as "no block" by allocation and search, and taken as "no limit" for minStart and
// maxEnd.
constexpr int64_t kNone = -1;

}  // namespace

// A negative block size is kept as 0. The whole range starts as one slice, as set up by reset.
CBlockBuffer::CBlockBuffer(int64_t blockSize, int64_t first, int64_t count, uint16_t initialFlags)
    : m_blockSize(blockSize < 0 ? 0 : blockSize) {
    reset(first, count, initialFlags);
}

CBlockBuffer::~CBlockBuffer() {
    clear();
}

// One allocation holds the slice header and, for in-memory values only, one block of zero-filled
// bytes; source values get no data bytes. Values go back only through freeValue, which pairs with
// this placement new.
CBlockBuffer::SSliceValue* CBlockBuffer::newValue(uint8_t kind) const {
    const size_t dataSize = kind == SSliceValue::kInMemory ? static_cast<size_t>(m_blockSize) : 0;
    void* memory = ::operator new(sizeof(SSliceValue) + dataSize);
    auto* value = new (memory) SSliceValue{kind, 0, nullptr, {0, 0}, nullptr, nullptr, 0};
    if (dataSize)
        std::memset(value->data(), 0, dataSize);
    return value;
}

// Copies the fields that describe the blocks and, for in-memory values, the block bytes. The
// free-list links are left as newValue set them; insertIndexes fills them once the copy is indexed
// as free.
CBlockBuffer::SSliceValue* CBlockBuffer::copyValue(const SSliceValue& value) const {
    SSliceValue* copy = newValue(value.kind);
    copy->flags = value.flags;
    copy->tag = value.tag;
    copy->source = value.source;
    copy->sourceBlock = value.sourceBlock;
    if (value.kind == SSliceValue::kInMemory)
        std::memcpy(copy->data(), const_cast<SSliceValue&>(value).data(), static_cast<size_t>(m_blockSize));
    return copy;
}

void CBlockBuffer::freeValue(SSliceValue* value) {
    value->~SSliceValue();
    ::operator delete(value);
}

// Only m_slices frees values; the two indexes hold the same pointers and are just emptied.
void CBlockBuffer::clear() {
    for (auto& slice : m_slices)
        freeValue(slice.second);
    m_slices.clear();
    m_writtenIndex.clear();
    m_freeIndex.clear();
}

// Drops all slices and, for a positive count, creates one source slice with no source, so the
// range reads as zeros; e.g. first 100, count 50 gives slice 100..149. Flags go through setFlags
// so the indexes see them.
void CBlockBuffer::reset(int64_t first, int64_t count, uint16_t flags) {
    clear();
    if (count <= 0)
        return;
    SSliceValue* value = newValue(SSliceValue::kFromSource);
    auto slice = m_slices.emplace(SSliceKey{first, first + count - 1}, value).first;
    setFlags(slice, flags);
}

int64_t CBlockBuffer::getFirstBlock() const {
    return m_slices.empty() ? 0 : m_slices.begin()->first.first;
}

int64_t CBlockBuffer::getEndBlock() const {
    return m_slices.empty() ? 0 : m_slices.rbegin()->first.last + 1;
}

int64_t CBlockBuffer::getBlockCount() const {
    return getEndBlock() - getFirstBlock();
}

int64_t CBlockBuffer::getBlockSize() const {
    return m_blockSize;
}

// True when count is positive and blocks first..first+count-1 all lie from the first block up to,
// but not including, the end block.
bool CBlockBuffer::inRange(int64_t first, int64_t count) const {
    return count > 0 && first >= getFirstBlock() && first < getEndBlock() && count <= getEndBlock() - first;
}

// Keys order by their first block, so the entry before upper_bound is the last slice starting at
// or before block, or end() when none does. That slice may end before block, which callers check.
CBlockBuffer::SliceMap::iterator CBlockBuffer::sliceAt(int64_t block) {
    auto slice = m_slices.upper_bound(SSliceKey{block, block});
    return slice == m_slices.begin() ? m_slices.end() : std::prev(slice);
}

CBlockBuffer::SliceMap::const_iterator CBlockBuffer::sliceAt(int64_t block) const {
    auto slice = m_slices.upper_bound(SSliceKey{block, block});
    return slice == m_slices.begin() ? m_slices.end() : std::prev(slice);
}

// Written and free slices are also listed under the same key. A free entry is threaded into the
// free list as soon as it is placed.
void CBlockBuffer::insertIndexes(const SSliceKey& key, SSliceValue* value) {
    if (value->flags & kWritten)
        m_writtenIndex.emplace(key, value);
    if (value->flags & kFree)
        linkFree(m_freeIndex.emplace(key, value).first);
}

// Must run before a slice's key or flags change, since the lookups use both. The free entry is
// unlinked while its predecessor is still in the map.
void CBlockBuffer::eraseIndexes(const SSliceKey& key, SSliceValue* value) {
    if (value->flags & kWritten)
        m_writtenIndex.erase(key);
    if (value->flags & kFree) {
        auto entry = m_freeIndex.find(key);
        if (entry != m_freeIndex.end()) {
            unlinkFree(entry);
            m_freeIndex.erase(entry);
        }
    }
}

// Keeps the invariant that each free-index value's nextFree and nextFreeKey name the next entry in
// key order, or null and {0,0} for the last. The new entry points at its successor, and its
// predecessor is repointed at it.
void CBlockBuffer::linkFree(SliceMap::iterator entry) {
    auto following = std::next(entry);
    SSliceValue* value = entry->second;
    if (following == m_freeIndex.end()) {
        value->nextFree = nullptr;
        value->nextFreeKey = SSliceKey{0, 0};
    } else {
        value->nextFree = following->second;
        value->nextFreeKey = following->first;
    }
    if (entry != m_freeIndex.begin()) {
        SSliceValue* preceding = std::prev(entry)->second;
        preceding->nextFree = value;
        preceding->nextFreeKey = entry->first;
    }
}

// The predecessor takes over this entry's links and so skips it; the caller erases the map entry
// afterwards.
void CBlockBuffer::unlinkFree(SliceMap::iterator entry) {
    SSliceValue* value = entry->second;
    if (entry != m_freeIndex.begin()) {
        SSliceValue* preceding = std::prev(entry)->second;
        preceding->nextFree = value->nextFree;
        preceding->nextFreeKey = value->nextFreeKey;
    }
    value->nextFree = nullptr;
    value->nextFreeKey = SSliceKey{0, 0};
}

// Equal flags return early and leave the index entries as they are. When the value pointer
// changes, replaceValue updates the indexes instead.
void CBlockBuffer::setFlags(SliceMap::iterator slice, uint16_t flags) {
    SSliceValue* value = slice->second;
    if (value->flags == flags)
        return;
    eraseIndexes(slice->first, value);
    value->flags = flags;
    insertIndexes(slice->first, value);
}

// The index entries point at the value itself, so they are refreshed before the old value is
// freed.
void CBlockBuffer::replaceValue(SliceMap::iterator slice, SSliceValue* value) {
    SSliceValue* old = slice->second;
    eraseIndexes(slice->first, old);
    slice->second = value;
    insertIndexes(slice->first, value);
    freeValue(old);
}

// Returns the slice that starts exactly at block, splitting the slice that covers it when needed.
// With no slice at or before block, it gives the first slice after. Past the covering slice's last
// block, it gives the next slice. E.g. slice 10..19 reading source block 100, split at 14, becomes
// 10..13 at 100 and 14..19 at 104.
CBlockBuffer::SliceMap::iterator CBlockBuffer::splitAt(int64_t block) {
    auto slice = sliceAt(block);
    if (slice == m_slices.end())
        return m_slices.lower_bound(SSliceKey{block, block});
    const SSliceKey key = slice->first;
    if (key.first == block)
        return slice;
    if (key.last < block)
        return std::next(slice);
    SSliceValue* value = slice->second;
    SSliceValue* upper = copyValue(*value);
    // The upper half reads its source from where it now starts.
    upper->sourceBlock += block - key.first;
    // Index entries are keyed by the old span, so they go before the key changes. The node is
    // extracted so its key can be shortened while the value stays in place.
    eraseIndexes(key, value);
    auto node = m_slices.extract(slice);
    node.key().last = block - 1;
    auto lower = m_slices.insert(std::move(node)).position;
    insertIndexes(lower->first, value);
    auto result = m_slices.emplace_hint(std::next(lower), SSliceKey{block, key.last}, upper);
    insertIndexes(result->first, upper);
    return result;
}

// The end is split first because splitting it second could extract the node the start iterator
// points to; in this order the returned iterator stays valid.
CBlockBuffer::SliceMap::iterator CBlockBuffer::splitRange(int64_t first, int64_t count) {
    splitAt(first + count);
    return splitAt(first);
}

// Turns every source-backed slice in the range into one in-memory slice per block, flagged only
// kAllocated and keeping the tag; slices already in memory are skipped. The old index entries are
// dropped, and the new values are in neither index, so callers set the final flags afterwards.
void CBlockBuffer::materializeRange(int64_t first, int64_t count, bool fillFromSource) {
    const int64_t end = first + count;
    auto slice = splitRange(first, count);
    while (slice != m_slices.end() && slice->first.first < end) {
        SSliceValue* old = slice->second;
        if (old->kind == SSliceValue::kInMemory) {
            ++slice;
            continue;
        }
        const SSliceKey key = slice->first;
        auto following = std::next(slice);
        eraseIndexes(key, old);
        m_slices.erase(slice);
        // following survives the erase and the inserts, so it marks both where the single-block
        // slices go and where the scan resumes.
        for (int64_t block = key.first; block <= key.last; ++block) {
            SSliceValue* value = newValue(SSliceValue::kInMemory);
            value->flags = kAllocated;
            value->tag = old->tag;
            // A source-backed block keeps its contents in the copy.
            if (fillFromSource && old->source) {
                const int64_t got = old->source->readBlocks(old->sourceBlock + (block - key.first), value->data(), 1);
                // A failed or short read leaves the block all zeros rather than partly filled.
                if (got != 1)
                    std::memset(value->data(), 0, static_cast<size_t>(m_blockSize));
            }
            m_slices.emplace_hint(following, SSliceKey{block, block}, value);
        }
        freeValue(old);
        slice = following;
    }
}

// Fills all count blocks of destination but returns only how many lead without a gap. E.g. first
// 10, count 8, with a source slice 10..13 that delivers 2: blocks 12 and 13 are zeroed, the rest
// are still copied, and 2 is returned. A null destination or an out-of-range request gives 0.
int64_t CBlockBuffer::readBlocks(int64_t first, void* destination, int64_t count) {
    if (!destination || !inRange(first, count))
        return 0;
    auto* out = static_cast<uint8_t*>(destination);
    auto slice = sliceAt(first);
    int64_t block = first;
    int64_t remaining = count;
    int64_t delivered = count;
    while (remaining > 0 && slice != m_slices.end()) {
        const SSliceKey& key = slice->first;
        SSliceValue* value = slice->second;
        // In-memory slices hold one block, so n is 1 for them.
        const int64_t n = std::min(remaining, key.last - block + 1);
        const auto bytes = static_cast<size_t>(n * m_blockSize);
        if (value->kind == SSliceValue::kInMemory) {
            std::memcpy(out, value->data(), bytes);
        } else if (value->source) {
            int64_t got = value->source->readBlocks(value->sourceBlock + (block - key.first), out, n);
            got = std::clamp<int64_t>(got, 0, n);
            if (got < n) {
                // Short data is zeroed and reported, never passed on as read.
                std::memset(out + got * m_blockSize, 0, static_cast<size_t>((n - got) * m_blockSize));
                // Only the first short read sets the result, so later ones cannot raise it.
                if (delivered == count)
                    delivered = block - first + got;
            }
        } else {
            // A slice with no source reads as zeros.
            std::memset(out, 0, bytes);
        }
        out += bytes;
        block += n;
        remaining -= n;
        ++slice;
    }
    return delivered;
}

// Materializing without filling gives each block a zeroed single-block slice, so one iterator step
// per block visits them in order. Each ends flagged only kWritten. Returns count, or 0 for a null
// source or out-of-range request.
int64_t CBlockBuffer::writeBlocks(int64_t first, const void* source, int64_t count) {
    if (!source || !inRange(first, count))
        return 0;
    materializeRange(first, count, false);
    const auto* in = static_cast<const uint8_t*>(source);
    auto slice = sliceAt(first);
    for (int64_t i = 0; i < count; ++i, ++slice) {
        setFlags(slice, kWritten);
        std::memcpy(slice->second->data(), in + i * m_blockSize, static_cast<size_t>(m_blockSize));
    }
    return count;
}

// Loads source data into memory for the range, and the blocks end flagged kAllocated. A zero count
// succeeds at once.
bool CBlockBuffer::materializeBlocks(int64_t first, int64_t count) {
    if (count == 0)
        return true;
    if (!inRange(first, count))
        return false;
    materializeRange(first, count, true);
    return true;
}

// Gives bytes only for a single in-memory block flagged kWritten or kAllocated, otherwise null. An
// allocated block is promoted to written because the caller may change it.
void* CBlockBuffer::getBlockData(int64_t block) {
    if (!inRange(block, 1))
        return nullptr;
    auto slice = sliceAt(block);
    SSliceValue* value = slice->second;
    if (slice->first.first != slice->first.last || value->kind != SSliceValue::kInMemory)
        return nullptr;
    if (value->flags & kWritten)
        return value->data();
    if (value->flags & kAllocated) {
        setFlags(slice, kWritten);
        return value->data();
    }
    return nullptr;
}

// Returns 0 outside the range.
uint16_t CBlockBuffer::getBlockFlags(int64_t block) const {
    if (!inRange(block, 1))
        return 0;
    return sliceAt(block)->second->flags;
}

// Succeeds only if every slice touching the range has flags exactly kFree; those blocks then take
// the given flags and tag. Written claims load source data first, so the new in-memory blocks keep
// their contents. A zero count succeeds without change.
bool CBlockBuffer::claimBlocks(int64_t first, int64_t count, BlockTag tag, uint16_t flags) {
    if (count == 0)
        return true;
    if (!inRange(first, count))
        return false;
    const int64_t end = first + count;
    for (auto slice = sliceAt(first); slice != m_slices.end() && slice->first.first < end; ++slice) {
        if (slice->second->flags != kFree)
            return false;
    }
    if (flags & kWritten)
        materializeRange(first, count, true);
    for (auto slice = splitRange(first, count); slice != m_slices.end() && slice->first.first < end; ++slice) {
        setFlags(slice, flags);
        slice->second->tag = tag;
    }
    return true;
}

// First fit over the free list. Adjacent free slices join into runs, and each run is clipped to
// minStart and maxEnd and tested for count blocks. E.g. count 3, free slices 5..6 and 7..9,
// minStart 6: run 5..9 clips to 6..9, which fits, so 6 is returned. Returns kNone when nothing
// fits.
int64_t CBlockBuffer::allocateBlocks(int64_t count, BlockTag tag, uint16_t flags, int64_t minStart,
                                     int64_t maxEnd) {
    if (count <= 0 || m_freeIndex.empty())
        return kNone;
    int64_t start = kNone;
    // A run of free slices that follow each other without a gap.
    auto fits = [&](int64_t runFirst, int64_t runLast) {
        if (runLast - runFirst + 1 < count)
            return false;
        const int64_t candidateStart = minStart != kNone ? std::max(runFirst, minStart) : runFirst;
        const int64_t candidateEnd = maxEnd != kNone ? std::min(runLast + 1, maxEnd) : runLast + 1;
        if (candidateEnd - candidateStart < count)
            return false;
        start = candidateStart;
        return true;
    };
    SSliceKey key = m_freeIndex.begin()->first;
    const SSliceValue* value = m_freeIndex.begin()->second;
    int64_t runFirst = key.first;
    int64_t runLast = key.last;
    bool found = false;
    while (true) {
        // Runs start in key order, so once one starts at or past maxEnd no later run can fit.
        if (maxEnd != kNone && runFirst >= maxEnd)
            break;
        const SSliceValue* following = value->nextFree;
        if (!following) {
            found = fits(runFirst, runLast);
            break;
        }
        const SSliceKey next = value->nextFreeKey;
        // A slice starting right after the run extends it; otherwise the finished run is tested
        // before a new run begins.
        if (next.first == runLast + 1) {
            runLast = next.last;
        } else {
            if ((found = fits(runFirst, runLast)))
                break;
            runFirst = next.first;
            runLast = next.last;
        }
        value = following;
    }
    if (!found)
        return kNone;
    if (flags & kWritten)
        materializeRange(start, count, true);
    const int64_t end = start + count;
    for (auto slice = splitRange(start, count); slice != m_slices.end() && slice->first.first < end; ++slice) {
        setFlags(slice, flags);
        slice->second->tag = tag;
    }
    return start;
}

// Each slice in the range returns to kFree with the given tag. Unless it is already a source slice
// with no source, its value is replaced by an empty one that copies the old flags. This lets
// replaceValue keep the indexes consistent before setFlags moves the slice into the free index.
bool CBlockBuffer::releaseBlocks(int64_t first, int64_t count, BlockTag tag) {
    if (count == 0)
        return true;
    if (!inRange(first, count))
        return false;
    const int64_t end = first + count;
    for (auto slice = splitRange(first, count); slice != m_slices.end() && slice->first.first < end; ++slice) {
        SSliceValue* value = slice->second;
        // A freed block reads zeros again and gives its memory back, so that
        // its old contents never reappear in a later allocation.
        if (value->kind != SSliceValue::kFromSource || value->source) {
            SSliceValue* empty = newValue(SSliceValue::kFromSource);
            empty->flags = value->flags;
            replaceValue(slice, empty);
        }
        setFlags(slice, kFree);
        slice->second->tag = tag;
    }
    return true;
}

// Maps the range onto consecutive source blocks from sourceStart, turning in-memory slices back
// into source slices. Each piece reads from sourceStart plus its distance from first; e.g. first
// 50, sourceStart 200: a piece starting at 53 reads from 203.
bool CBlockBuffer::assignSource(IBlockSource* source, int64_t sourceStart, int64_t first, int64_t count,
                                BlockTag tag, uint16_t flags) {
    if (count == 0)
        return true;
    if (!inRange(first, count))
        return false;
    const int64_t end = first + count;
    for (auto slice = splitRange(first, count); slice != m_slices.end() && slice->first.first < end; ++slice) {
        if (slice->second->kind != SSliceValue::kFromSource) {
            SSliceValue* mapped = newValue(SSliceValue::kFromSource);
            mapped->flags = slice->second->flags;
            replaceValue(slice, mapped);
        }
        SSliceValue* value = slice->second;
        value->source = source;
        value->sourceBlock = sourceStart + (slice->first.first - first);
        value->tag = tag;
        setFlags(slice, flags);
    }
    return true;
}

// Allocates count free blocks flagged kSourced and maps them onto the source. Returns the start,
// or kNone with nothing changed.
int64_t CBlockBuffer::placeSource(IBlockSource* source, int64_t sourceStart, int64_t count, BlockTag tag,
                                  int64_t minStart, int64_t maxEnd) {
    const int64_t start = allocateBlocks(count, tag, kSourced, minStart, maxEnd);
    if (start != kNone)
        assignSource(source, sourceStart, start, count, tag, kSourced);
    return start;
}

// kWritten and kFree enumerate their own indexes; any other kind is passed along with the full
// slice map.
std::unique_ptr<IBlockBuffer::IEnum> CBlockBuffer::createEnumerator(BlockTag tag, uint16_t kind) {
    if (kind == kWritten)
        return std::make_unique<CSliceEnum>(m_writtenIndex, tag, 0);
    if (kind == kFree)
        return std::make_unique<CSliceEnum>(m_freeIndex, tag, 0);
    return std::make_unique<CSliceEnum>(m_slices, tag, kind);
}

// Returns the first block at or after minStart in a slice whose flags share a bit with flagMask
// and whose tag matches; a tag that tests false matches any. Gives kNone when the match would
// start at or past maxEnd.
int64_t CBlockBuffer::findFirstBlock(BlockTag tag, uint16_t flagMask, int64_t minStart, int64_t maxEnd) {
    auto slice = m_slices.begin();
    if (minStart != kNone) {
        slice = sliceAt(minStart);
        if (slice == m_slices.end())
            slice = m_slices.begin();
    }
    for (; slice != m_slices.end(); ++slice) {
        const SSliceKey& key = slice->first;
        if (maxEnd != kNone && key.first >= maxEnd)
            return kNone;
        if (minStart != kNone && key.last < minStart)
            continue;
        const SSliceValue* value = slice->second;
        if (!(value->flags & flagMask) || (tag && value->tag != tag))
            continue;
        const int64_t candidate = minStart != kNone ? std::max(key.first, minStart) : key.first;
        if (maxEnd != kNone && candidate >= maxEnd)
            return kNone;
        return candidate;
    }
    return kNone;
}

// Scans backwards from the slice holding maxEnd - 1 and returns one past the last matching block,
// clipped to maxEnd. Gives kNone once slices end before minStart.
int64_t CBlockBuffer::findEndBlock(BlockTag tag, uint16_t flagMask, int64_t minStart, int64_t maxEnd) {
    if (m_slices.empty())
        return kNone;
    auto slice = std::prev(m_slices.end());
    if (maxEnd != kNone) {
        slice = sliceAt(maxEnd - 1);
        if (slice == m_slices.end())
            return kNone;
    }
    while (true) {
        const SSliceKey& key = slice->first;
        if (minStart != kNone && key.last < minStart)
            return kNone;
        const SSliceValue* value = slice->second;
        if ((value->flags & flagMask) && (!tag || value->tag == tag))
            return maxEnd != kNone ? std::min(key.last + 1, maxEnd) : key.last + 1;
        if (slice == m_slices.begin())
            return kNone;
        --slice;
    }
}

// Spans from the first match to the end of the last, including unmatched blocks between; e.g.
// matches at 4..5 and 9 give 10 - 4 = 6.
int64_t CBlockBuffer::getTaggedExtent(BlockTag tag, uint16_t flagMask, int64_t minStart, int64_t maxEnd) {
    const int64_t end = findEndBlock(tag, flagMask, minStart, maxEnd);
    const int64_t first = findFirstBlock(tag, flagMask, minStart, maxEnd);
    if (end == kNone || first == kNone)
        return 0;
    return end - first;
}

}  // namespace fs
