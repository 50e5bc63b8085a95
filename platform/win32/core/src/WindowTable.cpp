#include "WindowTable.h"

#include <cstring>

#include <win32/winbase.h>
#include <win32/winerror.h>

namespace win32core {

namespace {

constexpr uint32_t INDEX_BITS = 20;
constexpr uint32_t INDEX_MASK = (1u << INDEX_BITS) - 1;
// Eleven bits of generation keep every handle a positive 32-bit int.
constexpr uint32_t GENERATION_MASK = (1u << 11) - 1;

char16_t foldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool sameClassName(const std::u16string& a, LPCWSTR b) {
    size_t i = 0;
    for (; b[i] != 0; ++i) {
        if (i >= a.size() || foldAscii(a[i]) != foldAscii(b[i])) return false;
    }
    return i == a.size();
}

// A class name below 0x10000 is an atom (MAKEINTATOM).
bool isAtom(LPCWSTR className) { return reinterpret_cast<uintptr_t>(className) < 0x10000; }

} // namespace

WindowTable& WindowTable::instance() {
    static WindowTable* table = new WindowTable;
    return *table;
}

ATOM WindowTable::registerClass(const WindowClass& windowClass) {
    std::lock_guard<std::mutex> guard(m_lock);
    for (const auto& known : m_classes) {
        if (sameClassName(known->name, windowClass.name.c_str())) {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    }
    if (m_nextAtom == 0xFFFF) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    auto added = std::make_shared<WindowClass>(windowClass);
    added->atom = m_nextAtom++;
    m_classes.push_back(added);
    return added->atom;
}

bool WindowTable::unregisterClass(LPCWSTR className) {
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto it = m_classes.begin(); it != m_classes.end(); ++it) {
        const bool match = isAtom(className) ? (*it)->atom == reinterpret_cast<uintptr_t>(className)
                                             : sameClassName((*it)->name, className);
        if (!match) continue;
        m_classes.erase(it);
        return true;
    }
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return false;
}

std::shared_ptr<const WindowClass> WindowTable::findClass(LPCWSTR className) {
    if (className == nullptr) return nullptr;
    std::lock_guard<std::mutex> guard(m_lock);
    for (const auto& known : m_classes) {
        const bool match = isAtom(className) ? known->atom == reinterpret_cast<uintptr_t>(className)
                                             : sameClassName(known->name, className);
        if (match) return known;
    }
    return nullptr;
}

HWND WindowTable::handleOf(size_t index) const {
    const uint32_t value = (m_slots[index].generation << INDEX_BITS) | static_cast<uint32_t>(index + 1);
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(value));
}

WindowTable::Slot* WindowTable::slotOf(HWND window) {
    const uintptr_t value = reinterpret_cast<uintptr_t>(window);
    if (value == 0 || value > 0x7FFFFFFF) return nullptr;
    const size_t index = (value & INDEX_MASK) - 1;
    const uint32_t generation = static_cast<uint32_t>(value >> INDEX_BITS);
    if ((value & INDEX_MASK) == 0 || index >= m_slots.size()) return nullptr;
    Slot& slot = m_slots[index];
    if (!slot.alive || slot.generation != generation) return nullptr;
    return &slot;
}

HWND WindowTable::create(std::shared_ptr<const WindowClass> windowClass, DWORD style, DWORD exStyle,
                         HWND parent, HMENU menu, HINSTANCE instance) {
    std::lock_guard<std::mutex> guard(m_lock);
    size_t index;
    if (!m_freeSlots.empty()) {
        index = m_freeSlots.back();
        m_freeSlots.pop_back();
    } else {
        if (m_slots.size() >= INDEX_MASK) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        m_slots.emplace_back();
        index = m_slots.size() - 1;
    }
    Slot& slot = m_slots[index];
    const uint32_t generation = slot.generation;
    slot = Slot{};
    // Generation 0 is never used, so the handle of a fresh slot differs from
    // every value a caller could have made up from an index alone.
    slot.generation = ((generation + 1) & GENERATION_MASK) == 0 ? 1 : (generation + 1) & GENERATION_MASK;
    slot.alive = true;
    slot.ownerThread = GetCurrentThreadId();
    slot.windowClass = windowClass;
    slot.procedure = windowClass->procedure;
    slot.style = style;
    slot.exStyle = exStyle;
    slot.messageOnly = parent == HWND_MESSAGE;
    slot.parent = slot.messageOnly ? nullptr : parent;
    slot.id = (style & WS_CHILD) ? reinterpret_cast<LONG_PTR>(menu) : 0;
    slot.instance = instance;
    slot.extraBytes.assign(static_cast<size_t>(std::max(windowClass->windowExtraBytes, 0)), 0);
    return handleOf(index);
}

void WindowTable::release(HWND window) {
    std::lock_guard<std::mutex> guard(m_lock);
    Slot* slot = slotOf(window);
    if (!slot) return;
    slot->alive = false;
    slot->windowClass.reset();
    slot->extraBytes.clear();
    m_freeSlots.push_back(static_cast<size_t>(slot - m_slots.data()));
}

std::optional<WindowInfo> WindowTable::lookup(HWND window) {
    std::lock_guard<std::mutex> guard(m_lock);
    Slot* slot = slotOf(window);
    if (!slot) return std::nullopt;
    return WindowInfo{slot->ownerThread, slot->procedure, slot->parent, slot->messageOnly};
}

bool WindowTable::beginDestroy(HWND window) {
    std::lock_guard<std::mutex> guard(m_lock);
    Slot* slot = slotOf(window);
    if (!slot || slot->destroying) return false;
    slot->destroying = true;
    return true;
}

std::optional<LONG_PTR> WindowTable::getLong(HWND window, int index) {
    std::lock_guard<std::mutex> guard(m_lock);
    Slot* slot = slotOf(window);
    if (!slot) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return std::nullopt;
    }
    switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(slot->procedure);
    case GWLP_USERDATA: return slot->userData;
    case GWLP_ID: return slot->id;
    case GWL_STYLE: return static_cast<LONG_PTR>(slot->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(slot->exStyle);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(slot->instance);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(slot->parent);
    default: break;
    }
    if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > slot->extraBytes.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return std::nullopt;
    }
    LONG_PTR value;
    std::memcpy(&value, slot->extraBytes.data() + index, sizeof value);
    return value;
}

std::optional<LONG_PTR> WindowTable::setLong(HWND window, int index, LONG_PTR value) {
    std::lock_guard<std::mutex> guard(m_lock);
    Slot* slot = slotOf(window);
    if (!slot) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return std::nullopt;
    }
    LONG_PTR previous = 0;
    switch (index) {
    case GWLP_WNDPROC:
        if (value == 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return std::nullopt;
        }
        previous = reinterpret_cast<LONG_PTR>(slot->procedure);
        slot->procedure = reinterpret_cast<WNDPROC>(value);
        return previous;
    case GWLP_USERDATA:
        previous = slot->userData;
        slot->userData = value;
        return previous;
    case GWLP_ID:
        previous = slot->id;
        slot->id = value;
        return previous;
    case GWL_STYLE:
        previous = static_cast<LONG_PTR>(slot->style);
        slot->style = static_cast<DWORD>(value);
        return previous;
    case GWL_EXSTYLE:
        previous = static_cast<LONG_PTR>(slot->exStyle);
        slot->exStyle = static_cast<DWORD>(value);
        return previous;
    default: break;
    }
    if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > slot->extraBytes.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return std::nullopt;
    }
    std::memcpy(&previous, slot->extraBytes.data() + index, sizeof previous);
    std::memcpy(slot->extraBytes.data() + index, &value, sizeof value);
    return previous;
}

std::vector<HWND> WindowTable::childrenAndOwned(HWND window) {
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<HWND> found;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].alive && m_slots[i].parent == window) found.push_back(handleOf(i));
    }
    return found;
}

std::vector<HWND> WindowTable::topLevelWindows() {
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<HWND> found;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        const Slot& slot = m_slots[i];
        if (slot.alive && !slot.messageOnly && (slot.parent == nullptr || !(slot.style & WS_CHILD)))
            found.push_back(handleOf(i));
    }
    return found;
}

std::vector<HWND> WindowTable::windowsOfThread(DWORD threadId) {
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<HWND> found;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].alive && m_slots[i].ownerThread == threadId) found.push_back(handleOf(i));
    }
    return found;
}

} // namespace win32core
