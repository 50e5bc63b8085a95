/*
 * Presents a contiguous range of a parent block buffer as its own buffer, numbered from zero. Each
 * block-addressed call is checked against the window by inWindow and shifted by m_offset before it
 * reaches the parent. Search and allocation calls have their optional bounds clamped into the
 * window by lowerBound and upperBound, and their parent-absolute results mapped back by
 * toRelative. Enumerators are wrapped in CWindowedEnum so their slices are cut to the same window.
 * The parent is reached through a raw pointer on every call, so it must stay valid for the
 * window's lifetime.
 */
#include "disc_filesystems/udf/CWindowedBlockBuffer.h"

#include <algorithm>

#include "CWindowedEnum.h"

namespace fs {

namespace {

// Marks an absent bound on input and a not-found result from the parent; it is passed through
// without being shifted.
constexpr int64_t kNone = -1;

}  // namespace

// A negative length selects kDefaultLength; the offset and length are not checked against the
// parent's size.
CWindowedBlockBuffer::CWindowedBlockBuffer(IBlockBuffer* parent, int64_t offset, int64_t length)
    : m_parent(parent), m_offset(offset), m_length(length < 0 ? kDefaultLength : length) {}

int64_t CWindowedBlockBuffer::getFirstBlock() const {
    return m_offset;
}

int64_t CWindowedBlockBuffer::getBlockCount() const {
    return m_length;
}

int64_t CWindowedBlockBuffer::getEndBlock() const {
    return m_offset + m_length;
}

int64_t CWindowedBlockBuffer::getBlockSize() const {
    return m_parent->getBlockSize();
}

// Rejects empty, negative and out-of-range requests; the test count <= m_length - first avoids
// overflow in first + count. With length 10 and first 8, count 2 passes and count 3 fails.
bool CWindowedBlockBuffer::inWindow(int64_t first, int64_t count) const {
    return count > 0 && first >= 0 && first < m_length && count <= m_length - first;
}

int64_t CWindowedBlockBuffer::lowerBound(int64_t minStart) const {
    // kNone means the window's start; otherwise the bound is clamped to [0, m_length] and shifted.
    // With offset 100 and length 50, minStart 70 becomes 150 and minStart 90 becomes 150.
    return minStart == kNone ? m_offset : m_offset + std::clamp<int64_t>(minStart, 0, m_length);
}

int64_t CWindowedBlockBuffer::upperBound(int64_t maxEnd) const {
    return maxEnd == kNone ? m_offset + m_length : m_offset + std::clamp<int64_t>(maxEnd, 0, m_length);
}

// A parent result of 120 with offset 100 becomes 20; kNone stays kNone.
int64_t CWindowedBlockBuffer::toRelative(int64_t absolute) const {
    return absolute == kNone ? kNone : absolute - m_offset;
}

int64_t CWindowedBlockBuffer::readBlocks(int64_t first, void* destination, int64_t count) {
    // Out-of-window requests return 0 without touching the parent or the destination.
    return inWindow(first, count) ? m_parent->readBlocks(m_offset + first, destination, count) : 0;
}

int64_t CWindowedBlockBuffer::writeBlocks(int64_t first, const void* source, int64_t count) {
    return inWindow(first, count) ? m_parent->writeBlocks(m_offset + first, source, count) : 0;
}

bool CWindowedBlockBuffer::materializeBlocks(int64_t first, int64_t count) {
    // An empty request succeeds before inWindow is checked, because inWindow rejects a count of 0.
    if (count == 0)
        return true;
    return inWindow(first, count) && m_parent->materializeBlocks(m_offset + first, count);
}

void* CWindowedBlockBuffer::getBlockData(int64_t block) {
    return inWindow(block, 1) ? m_parent->getBlockData(m_offset + block) : nullptr;
}

uint16_t CWindowedBlockBuffer::getBlockFlags(int64_t block) const {
    return inWindow(block, 1) ? m_parent->getBlockFlags(m_offset + block) : 0;
}

bool CWindowedBlockBuffer::claimBlocks(int64_t first, int64_t count, BlockTag tag, uint16_t flags) {
    if (count == 0)
        return true;
    return inWindow(first, count) && m_parent->claimBlocks(m_offset + first, count, tag, flags);
}

bool CWindowedBlockBuffer::releaseBlocks(int64_t first, int64_t count, BlockTag tag) {
    if (count == 0)
        return true;
    return inWindow(first, count) && m_parent->releaseBlocks(m_offset + first, count, tag);
}

bool CWindowedBlockBuffer::assignSource(IBlockSource* source, int64_t sourceStart, int64_t first, int64_t count,
                                        BlockTag tag, uint16_t flags) {
    if (count == 0)
        return true;
    return inWindow(first, count) && m_parent->assignSource(source, sourceStart, m_offset + first, count, tag, flags);
}

int64_t CWindowedBlockBuffer::allocateBlocks(int64_t count, BlockTag tag, uint16_t flags, int64_t minStart,
                                             int64_t maxEnd) {
    // The parent searches only inside the window, so any block it returns maps back into
    // 0..m_length.
    return toRelative(m_parent->allocateBlocks(count, tag, flags, lowerBound(minStart), upperBound(maxEnd)));
}

int64_t CWindowedBlockBuffer::placeSource(IBlockSource* source, int64_t sourceStart, int64_t count, BlockTag tag,
                                          int64_t minStart, int64_t maxEnd) {
    return toRelative(
        m_parent->placeSource(source, sourceStart, count, tag, lowerBound(minStart), upperBound(maxEnd)));
}

int64_t CWindowedBlockBuffer::findFirstBlock(BlockTag tag, uint16_t flagMask, int64_t minStart, int64_t maxEnd) {
    return toRelative(m_parent->findFirstBlock(tag, flagMask, lowerBound(minStart), upperBound(maxEnd)));
}

int64_t CWindowedBlockBuffer::findEndBlock(BlockTag tag, uint16_t flagMask, int64_t minStart, int64_t maxEnd) {
    return toRelative(m_parent->findEndBlock(tag, flagMask, lowerBound(minStart), upperBound(maxEnd)));
}

int64_t CWindowedBlockBuffer::getTaggedExtent(BlockTag tag, uint16_t flagMask, int64_t minStart, int64_t maxEnd) {
    // Both values come from this class's own finders, so they share window coordinates. If first
    // is 3 and end is 9, the result is 6; either one missing gives 0.
    const int64_t end = findEndBlock(tag, flagMask, minStart, maxEnd);
    const int64_t first = findFirstBlock(tag, flagMask, minStart, maxEnd);
    if (end == kNone || first == kNone)
        return 0;
    return end - first;
}

std::unique_ptr<IBlockBuffer::IEnum> CWindowedBlockBuffer::createEnumerator(BlockTag tag, uint16_t kind) {
    return std::make_unique<CWindowedEnum>(m_parent->createEnumerator(tag, kind), m_offset, m_length);
}

}  // namespace fs
