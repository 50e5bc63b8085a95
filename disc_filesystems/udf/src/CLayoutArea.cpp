/*
 * Arranges a tree of areas, each with a content buffer of its own blocks and a layout buffer of
 * everything placed in it, and maps them into their parents. layoutArea works bottom-up once per
 * area: it maps used content into the layout, lays out children, places those with a fixed start
 * before the rest, and takes the size from the highest used block, any requested size and the
 * alignment. placeArea and placeAreaAtOrAfter take a run in the parent's layout and map the
 * child's layout onto it; windowed children instead view a fixed range of the parent's buffers.
 * flushWrittenBlocks hands runs of written blocks to a writer.
 */
#include "disc_filesystems/udf/CLayoutArea.h"

#include <algorithm>

#include "disc_filesystems/udf/CBlockBuffer.h"
#include "disc_filesystems/udf/CWindowedBlockBuffer.h"
#include "disc_filesystems/udf/ILayoutAreaWriter.h"
#include "disc_filesystems/udf/fsErrors.h"

namespace {

constexpr int64_t kNone = -1;
// Mapped blocks are flagged both written and sourced.
constexpr uint16_t kMapped = fs::IBlockBuffer::kWritten | fs::IBlockBuffer::kSourced;

// The two lowest bits of flagBits become bits 2 and 3 of the area flags: 0x3 gives 0x0C; higher
// bits are dropped.
uint8_t presetFlags(uint32_t flagBits) {
    return static_cast<uint8_t>((flagBits & 0x3) << 2);
}

}  // namespace

// A root area starts with both buffers kDefaultLength blocks long and every block free.
CLayoutArea::CLayoutArea(const char* name, int64_t blockSize)
    : m_name(name ? name : ""),
      m_blockSize(blockSize),
      m_content(std::make_unique<fs::CBlockBuffer>(blockSize, 0, kDefaultLength, fs::IBlockBuffer::kFree)),
      m_layout(std::make_unique<fs::CBlockBuffer>(blockSize, 0, kDefaultLength, fs::IBlockBuffer::kFree)) {}

CLayoutArea::CLayoutArea(CLayoutArea* parent, const char* name, uint32_t flagBits, int32_t orderKey)
    : CLayoutArea(name, parent->m_blockSize) {
    m_parent = parent;
    m_flags = presetFlags(flagBits);
    m_orderKey = orderKey;
}

// A window's start is fixed at construction and its buffers view the parent's from start for
// length blocks, so its content is stored in the parent's buffers.
CLayoutArea::CLayoutArea(CLayoutArea* parent, const char* name, uint32_t flagBits, int64_t start, int64_t length)
    : m_parent(parent),
      m_name(name ? name : ""),
      m_windowed(true),
      m_flags(static_cast<uint8_t>(presetFlags(flagBits) | kStartAssigned)),
      m_assignedStart(start),
      m_blockSize(parent->m_blockSize),
      m_orderKey(kWindowedOrderKey),
      m_content(std::make_unique<fs::CWindowedBlockBuffer>(parent->m_content.get(), start, length)),
      m_layout(std::make_unique<fs::CWindowedBlockBuffer>(parent->m_layout.get(), start, length)) {}

CLayoutArea::~CLayoutArea() = default;

// Children are owned by this area; the returned pointer stays valid as long as the parent does.
CLayoutArea* CLayoutArea::addChildArea(const char* name, uint32_t flagBits, int32_t orderKey) {
    m_children.push_back(std::unique_ptr<CLayoutArea>(new CLayoutArea(this, name, flagBits, orderKey)));
    return m_children.back().get();
}

CLayoutArea* CLayoutArea::addWindowedChildArea(const char* name, uint32_t flagBits, int64_t start, int64_t length) {
    m_children.push_back(std::unique_ptr<CLayoutArea>(new CLayoutArea(this, name, flagBits, start, length)));
    return m_children.back().get();
}

// The first child with the name is returned; a null name matches none.
CLayoutArea* CLayoutArea::findChild(const char* name) const {
    for (const auto& child : m_children) {
        if (name && child->m_name == name)
            return child.get();
    }
    return nullptr;
}

// True when placing this area must still take and map a run in the parent: it needs a parent, a
// nonzero size and no earlier placement.
bool CLayoutArea::hasParentSpace() const {
    // A window already lies in its parent; mapping it there would make the
    // parent read itself.
    return m_parent && !m_windowed && getSize() > 0 && !(m_flags & kPlaced);
}

// Blocks start to start plus size of the parent's layout read from this area's layout beginning at
// its block 0.
void CLayoutArea::mapIntoParent(int64_t start) {
    fs::IBlockBuffer* parentLayout = m_parent->m_layout.get();
    parentLayout->assignSource(m_layout.get(), 0, start, getSize(), parentLayout, kMapped);
}

bool CLayoutArea::layoutArea() {
    // The result is remembered, so later calls return at once.
    if (m_flags & kSizeComputed)
        return true;
    // Children are ordered by descending key; the stable sort keeps the order of addition among
    // equal keys, so keys 1, 5, 5 become 5, 5, 1.
    std::stable_sort(m_children.begin(), m_children.end(),
                     [](const auto& a, const auto& b) { return a->m_orderKey > b->m_orderKey; });
    if (!m_windowed) {
        // Each used run reads the content at the same area-relative blocks.
        for (auto used = m_content->createEnumerator(fs::IBlockBuffer::kUsed); used->isValid(); used->next())
            m_layout->assignSource(m_content.get(), used->getFirst(), used->getFirst(), used->getCount(),
                                   m_layout.get(), kMapped);
    }
    for (const auto& child : m_children) {
        // A child with a requested size is laid out later, when it is placed.
        if (!(child->m_flags & kSizeComputed) && child->m_requestedSize == kNone && !child->layoutArea())
            return false;
    }
    // Areas with a fixed start go first, so that a run allocated for another
    // area can never take their blocks; the rest follow by key.
    for (const bool fixed : {true, false}) {
        for (const auto& child : m_children) {
            if ((child->getStart() != kNone) == fixed && !child->placeArea(kNone))
                return false;
        }
    }
    // Size starts as the end of the used blocks in this layout, never below 0.
    int64_t size = std::max<int64_t>(0, m_layout->findEndBlock(m_layout.get(), fs::IBlockBuffer::kUsed, kNone, kNone));
    // A window's own content stays in its parent's content buffer, tagged
    // with the window: it counts towards the window's size all the same.
    if (m_windowed)
        size = std::max(size, m_content->findEndBlock(m_content.get(), fs::IBlockBuffer::kUsed, kNone, kNone));
    for (const auto& child : m_children) {
        size = std::max(size, m_layout->findEndBlock(child->m_layout.get(), fs::IBlockBuffer::kUsed, kNone, kNone));
        // A windowed child is not mapped into this layout, so its start plus size counts directly.
        if (child->m_windowed && child->getSize() > 0)
            size = std::max(size, child->getStart() + child->getSize());
    }
    // A requested size is both the limit and the result: 120 used blocks against a request of 100
    // fail, 80 used give 100.
    if (m_requestedSize != kNone) {
        if (size > m_requestedSize)
            return false;
        size = m_requestedSize;
    }
    // Padding rounds the size up to the alignment, which must not be 0: size 37 with alignment 16
    // claims 11 blocks and becomes 48; size 32 claims none.
    const int64_t padding = (m_alignment - size % m_alignment) % m_alignment;
    if (padding > 0) {
        if (!m_layout->claimBlocks(size, padding))
            return false;
        size += padding;
    }
    m_computedSize = size;
    m_flags |= kSizeComputed;
    return true;
}

bool CLayoutArea::placeArea(int64_t start) {
    if (!layoutArea())
        return false;
    // A window can only be placed at its own start or with no start given.
    if (m_windowed)
        return start == kNone || start == getStart();
    const int64_t size = getSize();
    fs::IBlockBuffer* parentLayout = m_parent ? m_parent->m_layout.get() : nullptr;
    const int64_t known = getStart();
    // With no start given or known, an area that needs no parent space starts at 0 and any other
    // allocates a run of its size from the parent's layout.
    if (start == kNone && known == kNone) {
        start = 0;
        if (hasParentSpace()) {
            start = parentLayout->allocateBlocks(size, parentLayout, fs::IBlockBuffer::kAllocated, kNone, kNone);
            if (start == kNone)
                return false;
        }
    } else {
        // A given start must agree with one already known.
        if (start == kNone)
            start = known;
        else if (known != kNone && known != start)
            return false;
        // A fixed start claims its run as well, so that two areas can never
        // be laid over each other.
        if (hasParentSpace() && !parentLayout->claimBlocks(start, size, parentLayout, fs::IBlockBuffer::kAllocated))
            return false;
    }
    // A requested start that differs from the chosen one fails here.
    if (!setAssignedStart(start))
        return false;
    // kPlaced is not set yet, so this test still agrees with the one above.
    if (hasParentSpace())
        mapIntoParent(start);
    m_flags |= kPlaced;
    return true;
}

// Like placeArea, but start is passed to the parent's allocateBlocks as its first bound; a window,
// or any area without parent space, keeps start as given.
bool CLayoutArea::placeAreaAtOrAfter(int64_t start) {
    if (!layoutArea())
        return false;
    if (hasParentSpace()) {
        fs::IBlockBuffer* parentLayout = m_parent->m_layout.get();
        start = parentLayout->allocateBlocks(getSize(), parentLayout, fs::IBlockBuffer::kAllocated, start, kNone);
        if (start == kNone)
            return false;
    }
    if (!setAssignedStart(start))
        return false;
    if (hasParentSpace())
        mapIntoParent(start);
    m_flags |= kPlaced;
    return true;
}

bool CLayoutArea::setAssignedStart(int64_t start) {
    // A start is assigned once; later calls succeed only with the same start.
    if (m_flags & kStartAssigned)
        return m_assignedStart == start;
    if (m_requestedStart != kNone && m_requestedStart != start)
        return false;
    m_assignedStart = start;
    m_flags |= kStartAssigned;
    return true;
}

// An assigned start wins over a requested one, as a computed size wins over a requested size
// below.
int64_t CLayoutArea::getStart() const {
    return (m_flags & kStartAssigned) ? m_assignedStart : m_requestedStart;
}

int64_t CLayoutArea::getSize() const {
    return (m_flags & kSizeComputed) ? m_computedSize : m_requestedSize;
}

// Offsets are relative to this area; a child's lowest block counts at its start plus its own
// offset, and children without a start are ignored. -1 means nothing is used.
int64_t CLayoutArea::getLowestUsedBlock() const {
    int64_t lowest = m_layout->findFirstBlock(m_layout.get(), fs::IBlockBuffer::kUsed, kNone, kNone);
    if (m_windowed) {
        const int64_t content = m_content->findFirstBlock(m_content.get(), fs::IBlockBuffer::kUsed, kNone, kNone);
        if (content != kNone && (lowest == kNone || content < lowest))
            lowest = content;
    }
    for (const auto& child : m_children) {
        const int64_t start = child->getStart();
        const int64_t used = child->getLowestUsedBlock();
        if (start != kNone && used != kNone && (lowest == kNone || start + used < lowest))
            lowest = start + used;
    }
    return lowest;
}

// Mirrors getLowestUsedBlock for the highest used end, with children's ends shifted by their
// starts.
int64_t CLayoutArea::getHighestUsedEnd() const {
    int64_t highest = m_layout->findEndBlock(m_layout.get(), fs::IBlockBuffer::kUsed, kNone, kNone);
    if (m_windowed)
        highest = std::max(highest, m_content->findEndBlock(m_content.get(), fs::IBlockBuffer::kUsed, kNone, kNone));
    for (const auto& child : m_children) {
        const int64_t start = child->getStart();
        const int64_t used = child->getHighestUsedEnd();
        if (start != kNone && used != kNone && start + used > highest)
            highest = start + used;
    }
    return highest;
}

// The arguments are stored as given and passed back when runCallbacks runs.
void CLayoutArea::addCallback(uintptr_t a0, uintptr_t a1, uint32_t a2, uint32_t a3, uintptr_t a4, uintptr_t a5,
                              Callback function) {
    m_callbacks.push_back(SCallback{a0, a1, a2, a3, a4, a5, function});
}

void CLayoutArea::runCallbacks() {
    // By index: a callback may register further ones.
    for (size_t i = 0; i < m_callbacks.size(); ++i) {
        // The two 32-bit values are joined with a3 high and a2 low, so a2 of 5 and a3 of 1 give
        // 0x100000005; a5 is passed before a4.
        const SCallback record = m_callbacks[i];
        if (record.function)
            record.function(this, record.a0, record.a1, (static_cast<uint64_t>(record.a3) << 32) | record.a2,
                            record.a5, record.a4);
    }
    // An area's own callbacks run before those of its children, depth first.
    for (const auto& child : m_children)
        child->runCallbacks();
}

// Clears this area's callbacks and those of all its descendants.
void CLayoutArea::clearCallbacks() {
    m_callbacks.clear();
    for (const auto& child : m_children)
        child->clearCallbacks();
}

void CLayoutArea::flushWrittenBlocks(int64_t first, int64_t count) {
    // Without a writer, or with a count of 0 or less, nothing is written.
    if (!m_writer || count <= 0)
        return;
    const int64_t largest = std::max<int64_t>(1, m_writer->getLargestRun());
    m_writer->beginFlush();
    try {
        const int64_t end = first + count;
        fs::IBlockBuffer* layout = m_layout.get();
        int64_t block = first;
        while (block < end) {
            // Consecutive written blocks form runs capped at the writer's largest run, at least 1:
            // with a cap of 4, written blocks 10 to 15 go out as 10 to 13 and 14 to 15.
            block = layout->findFirstBlock(nullptr, fs::IBlockBuffer::kWritten, block, end);
            if (block == kNone)
                break;
            int64_t run = 1;
            while (run < largest && block + run < end && (layout->getBlockFlags(block + run) & fs::IBlockBuffer::kWritten))
                ++run;
            m_writer->writeRun(block, layout, block, run);
            block += run;
        }
    } catch (const fs::CException&) {
        // endFlush is called on a CException before it is rethrown, as on normal exit.
        m_writer->endFlush();
        throw;
    }
    m_writer->endFlush();
}
