/*
 * Tracks which blocks of an image are taken and by what, then turns those placements into one
 * readable image stream. Free space is a list of extents sorted by start, and the only unbounded
 * extent, if there is one, is last. Each placement finds room with findSpace or takes a given
 * start, cuts its run out of the free list with carve, and records an item sorted by start that
 * holds a reference on its stream. A reservation is an item without a stream until setItemStream
 * gives it one. compose must come last: it builds the image from the items, then clears the items
 * and the free list and keeps only the composed stream.
 */
#include "disc_filesystems/iso/CExtentSpaceMap.h"

#include <algorithm>
#include <limits>
#include <new>

#include "CComposedImageStream.h"
#include "vlmx/IManager.h"
#include "vlmx/IMessageSink.h"
#include "vlmx/IReadStream.h"

namespace {

// This is the largest block number or count an int32_t field can hold. Runs that would end past it
// are refused, so the later casts to int32_t stay exact.
constexpr int64_t kMaxBlock = std::numeric_limits<int32_t>::max();

// The filler streams made by compose, each with one reference.
class CStreamCollection {
public:
    // Releases the one reference held for each filler when compose returns, whether it succeeded
    // or failed. The composed stream takes its own references on its parts.
    ~CStreamCollection() {
        for (vlmx::IReadStream* stream : m_streams)
            stream->Release();
    }
    // A null filler is refused here, so a factory that returns null makes compose fail instead of
    // leaving a gap.
    bool take(vlmx::IReadStream* stream) {
        if (!stream)
            return false;
        m_streams.push_back(stream);
        return true;
    }

private:
    std::vector<vlmx::IReadStream*> m_streams;
};

}  // namespace

// Both interfaces are held with a reference for the map's lifetime. Either may be null, but
// compose refuses to run without the manager.
CExtentSpaceMap::CExtentSpaceMap(vlmx::IManager* manager, vlmx::IMessageSink* context)
    : m_manager(manager), m_context(context) {
    if (m_manager)
        m_manager->AddRef();
    if (m_context)
        m_context->AddRef();
}

CExtentSpaceMap::~CExtentSpaceMap() {
    clear();
    if (m_context)
        m_context->Release();
    if (m_manager)
        m_manager->Release();
}

// Starts over with at most one free extent, beginning at firstBlock. A freeLength of kUnbounded
// lets placements run up to kMaxBlock.
void CExtentSpaceMap::init(int32_t blockSize, int32_t firstBlock, int32_t freeLength) {
    clear();
    m_blockSize = blockSize;
    m_firstBlock = firstBlock;
    // A non-positive block size, a zero length or a length below kUnbounded leaves no free extent.
    // Every placing method then returns false on the empty list.
    if (blockSize <= 0 || freeLength == 0 || freeLength < kUnbounded)
        return;
    m_free.push_back({firstBlock, freeLength});
}

// Drops every reference the map holds, on the item streams and on the composed stream, and forgets
// the free list. m_blockSize and m_firstBlock keep their values.
void CExtentSpaceMap::clear() {
    for (Item& item : m_items) {
        if (item.stream)
            item.stream->Release();
    }
    m_items.clear();
    m_free.clear();
    if (m_composed) {
        m_composed->Release();
        m_composed = nullptr;
    }
}

// Rounds the stream's byte length up to whole blocks: 5000 bytes at a block size of 2048 give 2 +
// 1 = 3. An empty stream gives 0. The result is -1 for a null stream, an unknown length, no block
// size, or more blocks than kMaxBlock.
int64_t CExtentSpaceMap::blockCountOf(vlmx::IReadStream* stream) const {
    if (!stream || m_blockSize <= 0)
        return -1;
    const int64_t length = stream->GetLength();
    if (length < 0)
        return -1;
    const int64_t count = length / m_blockSize + (length % m_blockSize != 0 ? 1 : 0);
    return count > kMaxBlock ? -1 : count;
}

// Scans the free extents in order and takes the first one that can hold count blocks. A bounded
// extent that starts after preference gives its own start; one that contains preference gives
// preference itself. With extent {100, 50} and count 10, preference -1 gives 100 and preference
// 120 gives 120. The unbounded extent ends the scan either way and fails only past kMaxBlock.
bool CExtentSpaceMap::findSpace(int64_t count, int64_t preference, int64_t& start) const {
    for (const FreeExtent& extent : m_free) {
        const int64_t extentStart = extent.start;
        if (extent.length == kUnbounded) {
            // Unlike a bounded extent, the unbounded one starts the run after
            // the preferred block.
            start = preference > extentStart ? preference + 1 : extentStart;
            return start + count - 1 <= kMaxBlock;
        }
        const int64_t extentEnd = extentStart + extent.length;
        if (extent.length < count)
            continue;
        if (extentStart > preference) {
            start = extentStart;
            return true;
        }
        // A run ending on the extent's last block fails this strict test, for example preference
        // 140 with count 10 in {100, 50}. The scan then moves on to a later extent.
        if (preference + count < extentEnd) {
            start = preference;
            return true;
        }
    }
    return false;
}

// Binary search for the first free extent that is unbounded or ends after block. It relies on
// m_free being sorted by start with the unbounded extent last. The extent found may start after
// block, and carve then refuses the run. The result is -1 when no extent qualifies.
int32_t CExtentSpaceMap::findExtentReaching(int64_t block) const {
    const auto found = std::partition_point(m_free.begin(), m_free.end(), [block](const FreeExtent& extent) {
        return extent.length != kUnbounded && int64_t{extent.start} + extent.length <= block;
    });
    return found == m_free.end() ? -1 : static_cast<int32_t>(found - m_free.begin());
}

// Removes blocks start to start+count-1 from the free extent at extentIndex. It fails without any
// change when the run does not lie wholly inside that extent or would pass kMaxBlock.
bool CExtentSpaceMap::carve(int32_t extentIndex, int64_t start, int64_t count) {
    if (extentIndex < 0 || start < 0 || count <= 0 || start + count - 1 > kMaxBlock)
        return false;
    const auto at = m_free.begin() + extentIndex;
    const int64_t extentStart = at->start;
    if (start < extentStart)
        return false;
    // An unbounded extent keeps the blocks before the run, or vanishes when the run begins at its
    // start. A new unbounded extent then begins right after the run, and pushing it to the back
    // keeps it last.
    if (at->length == kUnbounded) {
        const int64_t tailStart = start + count;
        if (tailStart > kMaxBlock)
            return false;
        if (start == extentStart)
            m_free.erase(at);
        else
            at->length = static_cast<int32_t>(start - extentStart);
        m_free.push_back({static_cast<int32_t>(tailStart), kUnbounded});
        return true;
    }
    const int64_t extentEnd = extentStart + at->length;
    if (start + count > extentEnd)
        return false;
    // Carving 120 to 129 out of {100, 50} leaves {100, 20} and inserts {130, 20}. Carving all of
    // {100, 50} leaves a zero-length head, which is erased, and no tail.
    const int64_t tailStart = start + count;
    at->length = static_cast<int32_t>(start - extentStart);
    if (tailStart < extentEnd)
        m_free.insert(at + 1, {static_cast<int32_t>(tailStart), static_cast<int32_t>(extentEnd - tailStart)});
    // The extent is reached by index again because the insert may have moved the vector's storage
    // and invalidated at.
    if (m_free[extentIndex].length == 0)
        m_free.erase(m_free.begin() + extentIndex);
    return true;
}

// upper_bound keeps m_items sorted by start. setItemStream's lower_bound and getTotalBytes' use of
// the last item both depend on that order.
void CExtentSpaceMap::insertItem(const Item& item) {
    const auto after = std::upper_bound(m_items.begin(), m_items.end(), item.start,
                                        [](int32_t start, const Item& other) { return start < other.start; });
    m_items.insert(after, item);
}

// The reference on the stream is taken only after carve succeeds, so a refused run leaves the
// stream untouched. A null stream records a reservation.
bool CExtentSpaceMap::place(vlmx::IReadStream* stream, int64_t start, int64_t count, int32_t flags) {
    if (!carve(findExtentReaching(start), start, count))
        return false;
    if (stream)
        stream->AddRef();
    insertItem({stream, static_cast<int32_t>(start), static_cast<int32_t>(count), flags});
    return true;
}

// A preference of -1 lets findSpace take the first extent that fits. outStart is written only on
// success.
bool CExtentSpaceMap::placeStream(vlmx::IReadStream* stream, int32_t& outStart, int32_t flags) {
    int32_t start = -1;
    if (!placeStreamAfter(stream, start, flags))
        return false;
    outStart = start;
    return true;
}

// inOutStart carries the preferred block in and the chosen start out. An empty stream takes no
// space and records no item; it only advances inOutStart by one and succeeds.
bool CExtentSpaceMap::placeStreamAfter(vlmx::IReadStream* stream, int32_t& inOutStart, int32_t flags) {
    if (m_free.empty())
        return false;
    const int64_t count = blockCountOf(stream);
    if (count < 0)
        return false;
    if (count == 0) {
        inOutStart = inOutStart + 1;
        return true;
    }
    int64_t start = 0;
    if (!findSpace(count, inOutStart, start) || !place(stream, start, count, flags))
        return false;
    inOutStart = static_cast<int32_t>(start);
    return true;
}

// A negative start means anywhere. An empty stream succeeds without recording an item. Any other
// stream needs its whole run free from start on.
bool CExtentSpaceMap::placeStreamAt(vlmx::IReadStream* stream, int32_t start, int32_t flags) {
    if (start < 0) {
        int32_t anywhere = -1;
        return placeStream(stream, anywhere, flags);
    }
    if (m_free.empty())
        return false;
    const int64_t count = blockCountOf(stream);
    if (count < 0)
        return false;
    if (count == 0)
        return true;
    return place(stream, start, count, flags);
}

// Runs the same search as placeStreamAfter but carves nothing, so the free list and the items stay
// unchanged.
bool CExtentSpaceMap::findFreeSpace(int32_t count, int32_t& inOutStart) const {
    if (m_free.empty() || count < 0)
        return false;
    int64_t start = 0;
    if (!findSpace(count, inOutStart, start))
        return false;
    inOutStart = static_cast<int32_t>(start);
    return true;
}

// Claims blocks for an item with no stream. compose fails until setItemStream gives that item one.
bool CExtentSpaceMap::reserveExtent(int32_t start, int32_t length, int32_t flags) {
    if (m_free.empty() || length <= 0)
        return false;
    return place(nullptr, start, length, flags);
}

// The item must start exactly at start, and the new stream must fit in the blocks reserved for it.
// AddRef comes before Release, so passing the item's own stream again keeps it alive.
bool CExtentSpaceMap::setItemStream(vlmx::IReadStream* stream, int32_t start) {
    // The items are sorted by their start.
    const auto found = std::lower_bound(m_items.begin(), m_items.end(), start,
                                        [](const Item& item, int32_t block) { return item.start < block; });
    if (found == m_items.end() || found->start != start || !stream)
        return false;
    const int64_t count = blockCountOf(stream);
    if (count < 0 || count > found->blockCount)
        return false;
    stream->AddRef();
    if (found->stream)
        found->stream->Release();
    found->stream = stream;
    return true;
}

// Builds the composed stream in byte offsets, each part's offset measured from block m_firstBlock.
// Items go in start order, and the gap before an item gets a filler part only when a factory is
// given. compose fails, with nothing cleared, if a stream runs past the next item's start, an item
// has no stream, or a filler cannot be made.
bool CExtentSpaceMap::compose(FillerFactory fillerFactory, void* user) {
    if (!m_manager || m_blockSize <= 0)
        return false;
    const int64_t blockSize = m_blockSize;
    const int64_t first = int64_t{m_firstBlock} * blockSize;
    // Gaps read as zeros by themselves; only a factory's filler (CD-ROM XA
    // sectors) becomes a part of its own.
    CStreamCollection fillers;
    std::vector<CComposedImageStream::SPart> parts;
    parts.reserve(m_items.size());
    int64_t offset = first;
    const auto fill = [&](int64_t length) {
        if (!fillerFactory || length == 0)
            return true;
        vlmx::IReadStream* filler = fillerFactory(user, offset, length, m_blockSize, m_context);
        if (!fillers.take(filler))
            return false;
        parts.push_back({offset - first, filler});
        return true;
    };
    for (const Item& item : m_items) {
        if (!item.stream)
            return false;
        const int64_t length = item.stream->GetLength();
        const int64_t itemOffset = int64_t{item.start} * blockSize;
        if (length < 0 || itemOffset < offset || !fill(itemOffset - offset))
            return false;
        parts.push_back({itemOffset - first, item.stream});
        offset = itemOffset + length;
    }
    // The image is padded to a whole block. With block size 2048, first block 16 and one 3000-byte
    // item at block 16, offset ends at 35768 and partial is 952. That gives a filler of 1096
    // bytes, an end of 36864 and an image length of 4096.
    const int64_t partial = (offset - first) % blockSize;
    if (!m_items.empty() && partial != 0 && !fill(blockSize - partial))
        return false;
    // With no items the image is empty.
    const int64_t end = m_items.empty() ? first : offset + (partial != 0 ? blockSize - partial : 0);
    auto* composed = new (std::nothrow) CComposedImageStream(std::move(parts), end - first, m_context);
    if (!composed)
        return false;
    // On success the items and the free list are cleared, so the item and free-extent queries
    // return empty results from here on. The composed stream holds its own references on the
    // parts.
    clear();
    m_composed = composed;
    return true;
}

// After compose this is the composed length rounded up to a block. Before compose it is the end of
// the last item, using that item stream's current size when it has one.
int64_t CExtentSpaceMap::getTotalBytes() const {
    if (m_composed) {
        const int64_t length = m_composed->GetLength();
        if (length < 0 || m_blockSize <= 0)
            return 0;
        return (length + m_blockSize - 1) / m_blockSize * m_blockSize;
    }
    if (m_items.empty())
        return 0;
    const int32_t last = static_cast<int32_t>(m_items.size()) - 1;
    return (int64_t{m_items.back().start} + getItemBlockCount(last)) * m_blockSize;
}

bool CExtentSpaceMap::validItem(int32_t index) const {
    return index >= 0 && static_cast<size_t>(index) < m_items.size();
}

bool CExtentSpaceMap::validFreeExtent(int32_t index) const {
    return index >= 0 && static_cast<size_t>(index) < m_free.size();
}

int32_t CExtentSpaceMap::getItemCount() const {
    return static_cast<int32_t>(m_items.size());
}

int32_t CExtentSpaceMap::getItemStart(int32_t index) const {
    return validItem(index) ? m_items[index].start : -1;
}

// A stream's current size takes precedence over the reserved count. A stream set by setItemStream
// that is smaller than its reservation therefore reports fewer blocks.
int32_t CExtentSpaceMap::getItemBlockCount(int32_t index) const {
    if (!validItem(index))
        return -1;
    const Item& item = m_items[index];
    if (!item.stream)
        return item.blockCount;
    const int64_t count = blockCountOf(item.stream);
    return count < 0 ? item.blockCount : static_cast<int32_t>(count);
}

int32_t CExtentSpaceMap::getItemFlags(int32_t index) const {
    return validItem(index) ? m_items[index].flags : 0;
}

bool CExtentSpaceMap::itemHasNoStream(int32_t index) const {
    return validItem(index) && !m_items[index].stream;
}

int32_t CExtentSpaceMap::getFreeExtentCount() const {
    return static_cast<int32_t>(m_free.size());
}

int32_t CExtentSpaceMap::getFreeExtentStart(int32_t index) const {
    return validFreeExtent(index) ? m_free[index].start : -1;
}

int32_t CExtentSpaceMap::getFreeExtentLength(int32_t index) const {
    return validFreeExtent(index) ? m_free[index].length : 0;
}

// Each call hands out a new reference, which the caller must release. The result is null before
// compose.
vlmx::IReadStream* CExtentSpaceMap::getComposedStream() const {
    if (m_composed)
        m_composed->AddRef();
    return m_composed;
}
