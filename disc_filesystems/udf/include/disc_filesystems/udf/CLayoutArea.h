#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "disc_filesystems/udf/IBlockBuffer.h"

class ILayoutAreaWriter;

// A named, nestable region of a disc image whose position and size are settled
// late. Owners write into its content buffer at area-relative blocks; laying
// out orders and places the children and sizes the area, after which the
// layout buffer reads the area as it lies in the image.
class CLayoutArea {
public:
    // Area flags.
    enum : uint8_t {
        kSizeComputed = 0x01,
        kStartAssigned = 0x02,
        kPresetBit2 = 0x04,
        // Its blocks are held in the parent's layout buffer; preset by the
        // creator it keeps the area from claiming or mapping anything there.
        kPlaced = 0x08,
    };
    // Creation flag bits (shifted left by 2 into the area flags).
    enum : uint32_t {
        kCreatePresetBit2 = 0x1,
        kCreateNotInParent = 0x2,
    };
    static constexpr int32_t kWindowedOrderKey = 0x0FFFFFFF;
    static constexpr int64_t kDefaultLength = 0x8FFFFFFF;

    // Called by runCallbacks with the words given to addCallback; a2 and a3
    // arrive as one 64-bit value (a2 the low half).
    using Callback = void (*)(CLayoutArea* area, uintptr_t a0, uintptr_t a1, uint64_t a2a3, uintptr_t a5,
                              uintptr_t a4);

    // A root area.
    CLayoutArea(const char* name, int64_t blockSize);
    ~CLayoutArea();
    CLayoutArea(const CLayoutArea&) = delete;
    CLayoutArea& operator=(const CLayoutArea&) = delete;

    // A new last child with its own buffers.
    CLayoutArea* addChildArea(const char* name, uint32_t flagBits, int32_t orderKey);
    // A new last child that is a fixed view of this area's buffers at `start`
    // (relative to this area); a negative length means the default length.
    CLayoutArea* addWindowedChildArea(const char* name, uint32_t flagBits, int64_t start, int64_t length = -1);

    void setRequestedStart(int64_t start) { m_requestedStart = start; }
    void setRequestedSize(int64_t size) { m_requestedSize = size; }
    // Blocks; values below 1 mean 1.
    void setAlignment(int64_t blocks) { m_alignment = blocks < 1 ? 1 : blocks; }

    // Sizes the area and places its children; once done it is not redone.
    // Children with a known start are placed first, then the others by key,
    // highest first.
    bool layoutArea();
    // Lays the area out and places it in its parent at `start`, or (-1) at
    // its requested start or wherever it fits.
    bool placeArea(int64_t start);
    // Lays the area out and places it at the first free run of the parent at
    // or after `start`.
    bool placeAreaAtOrAfter(int64_t start);
    bool setAssignedStart(int64_t start);

    // Relative to the parent: the assigned start, else the requested one.
    int64_t getStart() const;
    // The computed size, else the requested one.
    int64_t getSize() const;
    // Area-relative; -1 when nothing is used. A window also counts what was
    // used through its own content buffer.
    int64_t getLowestUsedBlock() const;
    int64_t getHighestUsedEnd() const;

    void addCallback(uintptr_t a0, uintptr_t a1, uint32_t a2, uint32_t a3, uintptr_t a4, uintptr_t a5,
                     Callback function);
    // This area's callbacks in registration order, then each child's, depth
    // first in child order.
    void runCallbacks();
    void clearCallbacks();

    // Hands the written blocks of [first, first + count) of the layout buffer
    // to the writer, in runs; nothing without a writer.
    void flushWrittenBlocks(int64_t first, int64_t count);

    void setWriter(ILayoutAreaWriter* writer) { m_writer = writer; }
    ILayoutAreaWriter* getWriter() const { return m_writer; }

    const char* getName() const { return m_name.c_str(); }
    CLayoutArea* getParent() const { return m_parent; }
    // Children in their current order (sorted by key once laid out).
    size_t getChildCount() const { return m_children.size(); }
    CLayoutArea* getChild(size_t index) const { return m_children[index].get(); }
    // The first direct child with that name, or null.
    CLayoutArea* findChild(const char* name) const;
    bool isWindowed() const { return m_windowed; }
    uint8_t getFlags() const { return m_flags; }
    int64_t getAlignment() const { return m_alignment; }
    int64_t getRequestedSize() const { return m_requestedSize; }
    int64_t getRequestedStart() const { return m_requestedStart; }
    int64_t getBlockSize() const { return m_blockSize; }
    int32_t getOrderKey() const { return m_orderKey; }
    fs::IBlockBuffer* getContentBuffer() const { return m_content.get(); }
    fs::IBlockBuffer* getLayoutBuffer() const { return m_layout.get(); }

private:
    struct SCallback {
        uintptr_t a0, a1;
        uint32_t a2, a3;
        uintptr_t a4, a5;
        Callback function;
    };

    CLayoutArea(CLayoutArea* parent, const char* name, uint32_t flagBits, int32_t orderKey);
    CLayoutArea(CLayoutArea* parent, const char* name, uint32_t flagBits, int64_t start, int64_t length);
    bool hasParentSpace() const;
    void mapIntoParent(int64_t start);

    CLayoutArea* m_parent = nullptr;
    std::vector<std::unique_ptr<CLayoutArea>> m_children;
    std::string m_name;
    bool m_windowed = false;
    uint8_t m_flags = 0;
    int64_t m_computedSize = 0;
    int64_t m_assignedStart = -1;
    int64_t m_alignment = 1;
    int64_t m_requestedSize = -1;
    int64_t m_requestedStart = -1;
    int64_t m_blockSize;
    int32_t m_orderKey = 0;
    std::unique_ptr<fs::IBlockBuffer> m_content;
    std::unique_ptr<fs::IBlockBuffer> m_layout;
    ILayoutAreaWriter* m_writer = nullptr;
    std::vector<SCallback> m_callbacks;
};
