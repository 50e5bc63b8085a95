// Picture buffers of the tag classes.

#include "filetag/memoryBlocks.h"

#include <cstring>
#include <limits>

#include "peru/CMemoryBlock.h"
#include "peru/CStreamError.h"
#include "peru/IStreamManager.h"
#include "peru/createObject.h"

namespace filetag {

// A size below one gives null rather than an empty block. A given manager makes the block; without
// one a standalone CMemoryBlock of that size is made.
peru::P<peru::IMemoryBlock> allocateMemoryBlock(int32_t size, peru::IMemoryManager* manager) {
    if (size < 1) return nullptr;
    if (manager) return manager->createBlock(size);
    return peru::createObject<peru::CMemoryBlock>(__FILE__, __LINE__, size);
}

peru::P<peru::IMemoryBlock> copyToMemoryBlock(const void* bytes, int64_t count,
                                              peru::IMemoryManager* manager) {
    if (count < 1 || !bytes) return nullptr;
    // A count beyond the int32_t range, such as 3 GB, throws instead of being cut short by the
    // int32_t cast below.
    if (count > std::numeric_limits<int32_t>::max())
        throw peru::CStreamError(peru::String("Picture too large for a memory block."));
    peru::P<peru::IMemoryBlock> block = allocateMemoryBlock(int32_t(count), manager);
    std::memcpy(block->getData(), bytes, size_t(count));
    return block;
}

// Reads the whole resource in one read into a block of its size. An empty resource gives null, and
// a size beyond the int32_t range throws with the URI attached.
peru::P<peru::IMemoryBlock> loadURIToMemoryBlock(peru::IURI* uri, peru::IMemoryManager* manager) {
    const peru::P<peru::IInStream> stream = peru::getStreamManager()->createInStream(uri, 1);
    const int64_t size = stream->getSize();
    if (size < 1) return nullptr;
    if (size > std::numeric_limits<int32_t>::max())
        throw peru::CStreamError(peru::String("Picture file too large for a memory block."), uri);
    peru::P<peru::IMemoryBlock> block = allocateMemoryBlock(int32_t(size), manager);
    stream->read(block->getData(), int32_t(size));
    return block;
}

} // namespace filetag
