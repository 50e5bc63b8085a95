#pragma once
// Picture buffers of the tag classes: blocks from the caller's memory manager,
// or plain framework blocks when there is none.

#include <cstdint>

#include "peru/IMemoryBlock.h"
#include "peru/IMemoryManager.h"
#include "peru/IURI.h"
#include "peru/P.h"

namespace filetag {

// Null for a size below 1.
peru::P<peru::IMemoryBlock> allocateMemoryBlock(int32_t size, peru::IMemoryManager* manager);
// A new block holding a copy of the bytes; null for a count below 1 or no bytes.
peru::P<peru::IMemoryBlock> copyToMemoryBlock(const void* bytes, int64_t count,
                                              peru::IMemoryManager* manager);
// The whole content of the URI, read through the stream manager; null when
// the stream is empty or has no size. A stream larger than a block can hold
// raises CStreamError; the stream manager's errors reach the caller.
peru::P<peru::IMemoryBlock> loadURIToMemoryBlock(peru::IURI* uri, peru::IMemoryManager* manager);

} // namespace filetag
