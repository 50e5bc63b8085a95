/*
 * Implements the handle table for drawing objects and pixel allocation for bitmaps. add stores an
 * object in a slot and packs the slot index, the slot's generation and the object's kind into the
 * handle; find, isStock and remove accept a handle only when slotOfLocked finds all three matching
 * a live slot. A freed slot is reused later with a bumped generation, so old handles stop
 * matching.
 */
#include "GdiObjects.h"

#include <win32/winbase.h>

namespace win32gdi {

namespace {

// Handle layout: bits 0-19 hold index + 1, bits 20-25 the generation, bits 26-29 the kind and bit
// 30 this tag.
constexpr uintptr_t HANDLE_TAG = 0x40000000;
constexpr uint32_t INDEX_BITS = 20;
constexpr uint32_t INDEX_MASK = (1u << INDEX_BITS) - 1;
constexpr uint32_t GENERATION_BITS = 6;
constexpr uint32_t GENERATION_MASK = (1u << GENERATION_BITS) - 1;
constexpr uint32_t KIND_SHIFT = INDEX_BITS + GENERATION_BITS;

} // namespace

void Bitmap::allocate(int width, int height, bool bottomUp) {
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    surface.width = width;
    surface.height = height;
    surface.stride = static_cast<ptrdiff_t>(width) * 4;
    surface.top = reinterpret_cast<uint8_t*>(pixels.data());
    // Bottom-up rows: top points at the last row in memory and the stride is negative, so surface
    // row 0 is still the image's top. For width 2 and height 3, the stride 8 becomes -8 and top
    // moves 16 bytes in.
    if (bottomUp && height > 0) {
        surface.top += static_cast<ptrdiff_t>(height - 1) * surface.stride;
        surface.stride = -surface.stride;
    }
}

ObjectTable& ObjectTable::instance() {
    static ObjectTable* table = new ObjectTable;
    return *table;
}

HGDIOBJ ObjectTable::add(std::shared_ptr<Object> object, bool stock) {
    if (!object) return nullptr;
    std::lock_guard<std::mutex> guard(m_lock);
    size_t index;
    if (!m_freeSlots.empty()) {
        index = m_freeSlots.front();
        m_freeSlots.pop_front();
    } else {
        // Caps the table at INDEX_MASK slots, so index + 1 always fits the 20 index bits.
        if (m_slots.size() >= INDEX_MASK) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        m_slots.emplace_back();
        index = m_slots.size() - 1;
    }
    Slot& slot = m_slots[index];
    // The generation runs from 1 to 63 and skips 0, so a fresh slot's first handle has generation
    // 1.
    slot.generation = (slot.generation + 1) & GENERATION_MASK;
    if (slot.generation == 0) slot.generation = 1;
    slot.stock = stock;
    const auto kind = static_cast<uint32_t>(object->kind);
    slot.object = std::move(object);
    // Example: a brush (kind 2) in slot 0 with generation 1 gets 0x40000000 | 0x08000000 |
    // 0x00100000 | 1 = 0x48100001.
    const uintptr_t value = HANDLE_TAG | (kind << KIND_SHIFT) | (slot.generation << INDEX_BITS) | (index + 1);
    return reinterpret_cast<HGDIOBJ>(value);
}

bool ObjectTable::slotOfLocked(HGDIOBJ handle, size_t& index) const {
    const uintptr_t value = reinterpret_cast<uintptr_t>(handle);
    // Rejects values whose bits above 29 are not exactly the tag, and an index field of zero,
    // which no handle carries.
    if ((value & ~uintptr_t{0x3FFFFFFF}) != HANDLE_TAG || (value & INDEX_MASK) == 0) return false;
    index = (value & INDEX_MASK) - 1;
    const uint32_t generation = (value >> INDEX_BITS) & GENERATION_MASK;
    const uint32_t kind = static_cast<uint32_t>(value >> KIND_SHIFT) & 0xF;
    if (index >= m_slots.size()) return false;
    const Slot& slot = m_slots[index];
    return slot.object && slot.generation == generation && static_cast<uint32_t>(slot.object->kind) == kind;
}

std::shared_ptr<Object> ObjectTable::find(HGDIOBJ handle) {
    std::lock_guard<std::mutex> guard(m_lock);
    size_t index = 0;
    return slotOfLocked(handle, index) ? m_slots[index].object : nullptr;
}

bool ObjectTable::isStock(HGDIOBJ handle) {
    std::lock_guard<std::mutex> guard(m_lock);
    size_t index = 0;
    return slotOfLocked(handle, index) && m_slots[index].stock;
}

bool ObjectTable::remove(HGDIOBJ handle) {
    std::shared_ptr<Object> released;  // destroyed after the lock
    std::lock_guard<std::mutex> guard(m_lock);
    size_t index = 0;
    if (!slotOfLocked(handle, index)) return false;
    Slot& slot = m_slots[index];
    // A stock object keeps its slot, yet the call still reports success.
    if (slot.stock) return true;
    released = std::move(slot.object);
    m_freeSlots.push_back(index);
    return true;
}

} // namespace win32gdi
