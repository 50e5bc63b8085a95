#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vlmx {
class IManager;
class IMessageSink;
class IReadStream;
}  // namespace vlmx

// Allocator of whole-block extents of an ISO image and composer of the image
// stream. Every piece of the image is placed as an engine read stream (or a
// reserved extent that gets its stream later); compose joins them, with
// filler in the gaps, into one stream from the first block to the end of the
// last piece's block. Blocks are 32-bit (the ISO 9660 range).
class CExtentSpaceMap {
public:
    // Makes a filler stream of length bytes for the gap at byte offset (from
    // block 0 of the medium); answers it with one reference, or null.
    using FillerFactory = vlmx::IReadStream* (*)(void* user, int64_t offset, int64_t length, int32_t blockSize,
                                                 vlmx::IMessageSink* context);

    struct Item {
        vlmx::IReadStream* stream;  // null for a reserved extent
        int32_t start;
        int32_t blockCount;
        int32_t flags;
    };

    struct FreeExtent {
        int32_t start;
        int32_t length;  // kUnbounded only for the last entry
    };

    static constexpr int32_t kUnbounded = -1;

    // Both are held with a reference; context may be null.
    CExtentSpaceMap(vlmx::IManager* manager, vlmx::IMessageSink* context);
    ~CExtentSpaceMap();
    CExtentSpaceMap(const CExtentSpaceMap&) = delete;
    CExtentSpaceMap& operator=(const CExtentSpaceMap&) = delete;

    // Starts a layout: free space is [firstBlock, firstBlock + freeLength),
    // unbounded for freeLength -1. A block size below 1 leaves no free space.
    void init(int32_t blockSize, int32_t firstBlock, int32_t freeLength);
    // Room for count items, so that a layout of many files grows no list.
    void reserveItems(size_t count) { m_items.reserve(count); }

    // The placing operations take a reference on stream. A stream of 0 blocks
    // is not placed and answers true with start = preference + 1. Nothing
    // changes when they answer false.
    bool placeStream(vlmx::IReadStream* stream, int32_t& outStart, int32_t flags);
    bool placeStreamAfter(vlmx::IReadStream* stream, int32_t& inOutStart, int32_t flags);
    // Exactly at start; a negative start places at the first free run, as
    // placeStream does.
    bool placeStreamAt(vlmx::IReadStream* stream, int32_t start, int32_t flags);
    // The search of placeStreamAfter without reserving anything.
    bool findFreeSpace(int32_t count, int32_t& inOutStart) const;
    // Reserves [start, start + length) without a stream (setItemStream later).
    bool reserveExtent(int32_t start, int32_t length, int32_t flags);
    // Gives the item starting at start its stream (one reference); false when
    // no item starts there or the stream needs more blocks than the item has.
    bool setItemStream(vlmx::IReadStream* stream, int32_t start);

    // Builds the composed stream and empties the lists. Without a factory
    // the gaps read as zeros; with one, each gap is a stream it makes. False,
    // with nothing changed, when an item has no stream, items overlap or a
    // stream cannot be made.
    bool compose(FillerFactory fillerFactory, void* user);
    void clear();

    int64_t getTotalBytes() const;
    int32_t getItemCount() const;
    int32_t getItemStart(int32_t index) const;
    int32_t getItemBlockCount(int32_t index) const;
    int32_t getItemFlags(int32_t index) const;
    bool itemHasNoStream(int32_t index) const;
    int32_t getFreeExtentCount() const;
    int32_t getFreeExtentStart(int32_t index) const;
    int32_t getFreeExtentLength(int32_t index) const;
    // With a new reference; null before compose.
    vlmx::IReadStream* getComposedStream() const;

private:
    // ceil(length / block size); -1 when the stream has no usable length or
    // more blocks than 32 bits hold.
    int64_t blockCountOf(vlmx::IReadStream* stream) const;
    bool findSpace(int64_t count, int64_t preference, int64_t& start) const;
    // The index of the free extent reaching beyond block, -1 when none.
    int32_t findExtentReaching(int64_t block) const;
    bool carve(int32_t extentIndex, int64_t start, int64_t count);
    void insertItem(const Item& item);
    bool place(vlmx::IReadStream* stream, int64_t start, int64_t count, int32_t flags);
    bool validItem(int32_t index) const;
    bool validFreeExtent(int32_t index) const;

    vlmx::IManager* m_manager;
    vlmx::IMessageSink* m_context;
    int32_t m_blockSize = 0;
    int32_t m_firstBlock = 0;
    std::vector<Item> m_items;
    std::vector<FreeExtent> m_free;
    vlmx::IReadStream* m_composed = nullptr;
};
