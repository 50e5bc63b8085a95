#include "core/CMemoryBlock.h"

#include <cstdlib>
#include <new>

namespace vlmx::engine {

CMemoryBlock::CMemoryBlock(void* data, int64_t size) : m_data(data), m_size(size) {}

CMemoryBlock::~CMemoryBlock() {
    std::free(m_data);
}

CMemoryBlock* CMemoryBlock::create(int64_t size) {
    if (size < 0 || static_cast<uint64_t>(size) > SIZE_MAX)
        return nullptr;
    // One byte at least, so that an empty block still has an address.
    void* data = std::calloc(size > 0 ? static_cast<size_t>(size) : 1, 1);
    if (!data)
        return nullptr;
    auto* block = new (std::nothrow) CMemoryBlock(data, size);
    if (!block)
        std::free(data);
    return block;
}

void* CMemoryBlock::getData() {
    return m_data;
}

int64_t CMemoryBlock::getSize() {
    return m_size;
}

}  // namespace vlmx::engine
