/*
 * Name converter that ignores the source name and turns every name into the fixed text DUMMY. It
 * reports a length of 8 for any input and writes the five text bytes into a caller's buffer. It
 * builds a string object directly when it has no manager, and through the manager's allocator and
 * string factory when it has one.
 */
#include "disc_filesystems/iso/CISONullNameConverter.h"

#include <cstring>
#include <new>

#include "disc_filesystems/engine/CString_Impl.h"

#include "vlmx/IManager.h"
#include "vlmx/IMemoryAllocator.h"
#include "vlmx/IMemoryBlock.h"

namespace {
constexpr char kDummy[] = "DUMMY";
constexpr int32_t kDummyLength = 5;
constexpr int32_t kReportedLength = 8;
}  // namespace

CISONullNameConverter::CISONullNameConverter(vlmx::IManager* manager) : m_manager(manager) {
    if (m_manager)
        m_manager->AddRef();
}

CISONullNameConverter::~CISONullNameConverter() {
    if (m_manager)
        m_manager->Release();
}

int32_t CISONullNameConverter::getConvertedNameLength(const void*, vlmx::IString*, int32_t) {
    return kReportedLength;
}

bool CISONullNameConverter::convertName(const void*, void* buffer, vlmx::IString*, int32_t) {
    if (!buffer)
        return false;
    // Only the five characters are copied; no terminator is written into the buffer.
    std::memcpy(buffer, kDummy, kDummyLength);
    return true;
}

vlmx::IString* CISONullNameConverter::createConvertedName(const void*, vlmx::IString*, int32_t) {
    if (!m_manager)
        return new (std::nothrow) CString_Impl(kDummy);
    vlmx::IMemoryAllocator* allocator = m_manager->getAllocator();
    if (!allocator)
        return nullptr;
    vlmx::IMemoryBlock* block = allocator->allocate(kReportedLength + 1);
    // The allocator reference returned by getAllocator is dropped as soon as the block has been
    // requested.
    allocator->Release();
    if (!block)
        return nullptr;
    vlmx::IString* result = nullptr;
    if (auto* data = static_cast<char*>(block->getData())) {
        std::memcpy(data, kDummy, kDummyLength);
        result = m_manager->createString(data, -1);
    }
    // The block is released whether or not a string was created.
    block->Release();
    return result;
}
