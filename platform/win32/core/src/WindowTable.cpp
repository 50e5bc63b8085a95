/*
 * Keeps the process-wide tables of registered window classes and of windows, guarded by one mutex.
 * Windows live in a vector of slots reused through a free list. A handle packs the slot index plus
 * one with a per-slot generation, so a handle to a released window stops resolving even after its
 * slot is reused. Public methods lock the mutex and resolve handles with findLocked, while the
 * helpers ending in Locked expect the lock held and call one another to walk parent chains.
 * Sibling order lives in each parent's children list and in the top-level list.
 */
#include "WindowTable.h"

#include <algorithm>
#include <cstring>

#include <win32/winbase.h>
#include <win32/winerror.h>

namespace win32core {

namespace {

// The low 20 bits hold index+1. E.g. slot 4 with generation 3 gives 3<<20 | 5 = 3145733.
constexpr uint32_t INDEX_BITS = 20;
constexpr uint32_t INDEX_MASK = (1u << INDEX_BITS) - 1;
// Eleven bits of generation keep every handle a positive 32-bit int.
constexpr uint32_t GENERATION_MASK = (1u << 11) - 1;

// Only ASCII letters are folded; every other code unit must match exactly.
char16_t foldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool sameClassName(const std::u16string& a, LPCWSTR b) {
    if (b == nullptr) return false;
    size_t i = 0;
    // Walks b to its terminator and fails once a is shorter or a letter differs. The final check
    // rejects an a that is longer than b.
    for (; b[i] != 0; ++i) {
        if (i >= a.size() || foldAscii(a[i]) != foldAscii(b[i])) return false;
    }
    return i == a.size();
}

// A class name below 0x10000 is an atom (MAKEINTATOM).
bool isAtom(LPCWSTR className) { return reinterpret_cast<uintptr_t>(className) < 0x10000; }

bool classMatches(const WindowClass& known, LPCWSTR className) {
    return isAtom(className) ? known.atom == reinterpret_cast<uintptr_t>(className)
                             : sameClassName(known.name, className);
}

} // namespace

WindowTable& WindowTable::instance() {
    // Allocated once and never deleted, like the queue registry.
    static WindowTable* table = new WindowTable;
    return *table;
}

ATOM WindowTable::registerClass(const WindowClass& windowClass) {
    std::lock_guard<std::mutex> guard(m_lock);
    for (const auto& known : m_classes) {
        // A name that differs only in ASCII case counts as a duplicate.
        if (sameClassName(known->name, windowClass.name.c_str())) {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    }
    // Atoms only count upward, so unregistering a class does not free its atom for reuse.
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
        if (!classMatches(**it, className)) continue;
        // Only the table's reference is dropped; windows holding the shared pointer keep the class
        // alive.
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
        if (classMatches(*known, className)) return known;
    }
    return nullptr;
}


HWND WindowTable::handleOfLocked(const Window& window) const {
    // Derives the index from the address, so window must be an element of m_slots.
    const size_t index = static_cast<size_t>(&window - m_slots.data());
    const uint32_t value = (window.generation << INDEX_BITS) | static_cast<uint32_t>(index + 1);
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(value));
}

Window* WindowTable::findLocked(HWND window) {
    const uintptr_t value = reinterpret_cast<uintptr_t>(window);
    // Rejects null, values beyond 31 bits and an index part of zero, which no created handle has.
    if (value == 0 || value > 0x7FFFFFFF || (value & INDEX_MASK) == 0) return nullptr;
    const size_t index = (value & INDEX_MASK) - 1;
    const uint32_t generation = static_cast<uint32_t>(value >> INDEX_BITS);
    if (index >= m_slots.size()) return nullptr;
    Window& slot = m_slots[index];
    // A released slot, or one reused under a newer generation, no longer resolves the old handle.
    if (!slot.alive || slot.generation != generation) return nullptr;
    return &slot;
}

Window* WindowTable::findOrFailLocked(HWND window) {
    Window* slot = findLocked(window);
    if (!slot) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return slot;
}

HWND WindowTable::create(std::shared_ptr<const WindowClass> windowClass, DWORD style, DWORD exStyle, HWND parent,
                         HWND owner, bool messageOnly, HMENU menu, HINSTANCE instance, const RECT& rect) {
    std::lock_guard<std::mutex> guard(m_lock);
    size_t index;
    if (!m_freeSlots.empty()) {
        index = m_freeSlots.back();
        m_freeSlots.pop_back();
    } else {
        // index+1 must fit in the 20 index bits, so at most INDEX_MASK slots exist.
        if (m_slots.size() >= INDEX_MASK) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        m_slots.emplace_back();
        index = m_slots.size() - 1;
    }
    Window& slot = m_slots[index];
    const uint32_t generation = slot.generation;
    // Resets every field to its default but keeps the old generation so it can be advanced.
    slot = Window{};
    // Generation 0 is never used, so the handle of a fresh slot differs from
    // every value a caller could have made up from an index alone.
    slot.generation = ((generation + 1) & GENERATION_MASK) == 0 ? 1 : (generation + 1) & GENERATION_MASK;
    slot.alive = true;
    slot.ownerThread = GetCurrentThreadId();
    slot.windowClass = windowClass;
    slot.procedure = windowClass->procedure;
    // The window starts hidden whatever the style says.
    slot.style = style & ~WS_VISIBLE;
    slot.exStyle = exStyle;
    slot.messageOnly = messageOnly;
    slot.parent = parent;
    slot.owner = owner;
    // For child windows the menu argument carries the control id; only other windows keep a menu.
    slot.id = (style & WS_CHILD) ? reinterpret_cast<LONG_PTR>(menu) : 0;
    slot.menu = (style & WS_CHILD) ? nullptr : menu;
    slot.instance = instance;
    slot.rect = rect;
    // A negative extra-byte count gives no extra bytes.
    slot.extraBytes.assign(static_cast<size_t>(std::max(windowClass->windowExtraBytes, 0)), 0);
    HWND handle = handleOfLocked(slot);
    // A new child goes to the bottom of its siblings (dialog controls keep
    // their template order); a new top-level window to the top.
    if (Window* parentWindow = findLocked(parent)) {
        parentWindow->children.push_back(handle);
    } else if (!messageOnly) {
        m_topLevels.insert(m_topLevels.begin(), handle);
    }
    return handle;
}

void WindowTable::release(HWND window) {
    std::lock_guard<std::mutex> guard(m_lock);
    Window* slot = findLocked(window);
    if (!slot) return;
    // Removed from its sibling list first, while the slot's parent data is still intact.
    if (std::vector<HWND>* siblings = siblingsLocked(*slot)) std::erase(*siblings, window);
    for (HWND child : slot->children) {
        // Children stay alive with a null parent.
        if (Window* orphan = findLocked(child)) orphan->parent = nullptr;
    }
    slot->alive = false;
    slot->windowClass.reset();
    slot->extraBytes.clear();
    slot->extraBytes.shrink_to_fit();
    slot->children.clear();
    slot->text.clear();
    slot->update.clear();
    // Freed slots are reused last-in, first-out by create.
    m_freeSlots.push_back(static_cast<size_t>(slot - m_slots.data()));
}

std::optional<WindowInfo> WindowTable::lookup(HWND window) {
    std::lock_guard<std::mutex> guard(m_lock);
    Window* slot = findLocked(window);
    if (!slot) return std::nullopt;
    // Copies the fields out, so callers hold no pointer into the slot vector after the lock is
    // released.
    return WindowInfo{slot->ownerThread, slot->procedure, slot->parent, slot->messageOnly};
}

bool WindowTable::beginDestroy(HWND window) {
    std::lock_guard<std::mutex> guard(m_lock);
    Window* slot = findLocked(window);
    // Only the first call for a window returns true, so repeated destroy requests can be told
    // apart.
    if (!slot || slot->destroying) return false;
    slot->destroying = true;
    return true;
}

std::optional<LONG_PTR> WindowTable::getLong(HWND window, int index) {
    std::lock_guard<std::mutex> guard(m_lock);
    Window* slot = findLocked(window);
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
    // Gives the parent for child windows and the owner otherwise.
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(slot->parent ? slot->parent : slot->owner);
    default: break;
    }
    // index is a byte offset, and a whole LONG_PTR must fit. E.g. with 16 extra bytes and an
    // 8-byte LONG_PTR, index 8 passes and 9 fails. memcpy allows unaligned offsets.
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
    Window* slot = findLocked(window);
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
    case GWLP_HINSTANCE:
        previous = reinterpret_cast<LONG_PTR>(slot->instance);
        slot->instance = reinterpret_cast<HINSTANCE>(value);
        return previous;
    default: break;
    }
    if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > slot->extraBytes.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return std::nullopt;
    }
    // The old value is read before the new one overwrites it, so it can be returned.
    std::memcpy(&previous, slot->extraBytes.data() + index, sizeof previous);
    std::memcpy(slot->extraBytes.data() + index, &value, sizeof value);
    return previous;
}

std::vector<HWND> WindowTable::childrenAndOwned(HWND window) {
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<HWND> found;
    Window* slot = findLocked(window);
    if (!slot) return found;
    found = slot->children;
    // Owned windows are found by scanning every slot. They follow the children, in slot order.
    for (size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].alive && m_slots[i].owner == window) found.push_back(handleOfLocked(m_slots[i]));
    }
    return found;
}

std::vector<HWND> WindowTable::topLevelWindows() {
    std::lock_guard<std::mutex> guard(m_lock);
    // Returns a copy, topmost first, since create inserts new top-level windows at the front.
    return m_topLevels;
}

std::vector<HWND> WindowTable::windowsOfThread(DWORD threadId) {
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<HWND> found;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].alive && m_slots[i].ownerThread == threadId) found.push_back(handleOfLocked(m_slots[i]));
    }
    return found;
}

std::vector<HWND> WindowTable::windowAndDescendants(HWND window) {
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<HWND> found;
    if (!findLocked(window)) return found;
    found.push_back(window);
    // Breadth-first: found grows during the loop, so an index is used because insert would
    // invalidate iterators.
    for (size_t next = 0; next < found.size(); ++next) {
        const Window* slot = findLocked(found[next]);
        if (slot) found.insert(found.end(), slot->children.begin(), slot->children.end());
    }
    return found;
}

std::vector<HWND>* WindowTable::siblingsLocked(const Window& window) {
    if (window.messageOnly) return nullptr;
    // Only a window with no parent belongs to the top-level list.
    if (window.parent == nullptr) return &m_topLevels;
    Window* parent = findLocked(window.parent);
    return parent ? &parent->children : nullptr;
}

HWND WindowTable::rootLocked(HWND window) {
    Window* slot = findLocked(window);
    // Climbs to the topmost window reached. An invalid start handle or a stale parent handle ends
    // the climb with a null slot and gives null.
    while (slot && slot->parent) {
        window = slot->parent;
        slot = findLocked(window);
    }
    return slot ? window : nullptr;
}

RECT WindowTable::clientRectLocked(const Window& window) const {
    // The client area in window coordinates: the insets taken from each edge, clamped so its size
    // is never negative. E.g. a 100x50 window with insets 8,31,8,8 gives {8,31,92,42}.
    const RECT insets = nonClientInsets(window.style, window.exStyle, window.menu != nullptr);
    const LONG width = window.rect.right - window.rect.left;
    const LONG height = window.rect.bottom - window.rect.top;
    RECT client{insets.left, insets.top, width - insets.right, height - insets.bottom};
    if (client.right < client.left) client.right = client.left;
    if (client.bottom < client.top) client.bottom = client.top;
    return client;
}

POINT WindowTable::screenOriginLocked(const Window& window) {
    // A child's rect is relative to its parent's client area, so the parent's client origin is
    // added, recursing up the chain.
    POINT origin{window.rect.left, window.rect.top};
    if (Window* parent = findLocked(window.parent)) {
        const POINT parentClient = clientScreenOriginLocked(*parent);
        origin.x += parentClient.x;
        origin.y += parentClient.y;
    }
    return origin;
}

POINT WindowTable::clientScreenOriginLocked(const Window& window) {
    const POINT origin = screenOriginLocked(window);
    const RECT client = clientRectLocked(window);
    return POINT{origin.x + client.left, origin.y + client.top};
}

bool WindowTable::isVisibleLocked(const Window& window) {
    const Window* current = &window;
    while (current) {
        // Visible only when the window and every ancestor have WS_VISIBLE; a broken parent chain
        // counts as hidden.
        if (!(current->style & WS_VISIBLE)) return false;
        if (!current->parent) return true;
        current = findLocked(current->parent);
    }
    return false;
}

bool WindowTable::isEnabledLocked(const Window& window) {
    const Window* current = &window;
    while (current) {
        // A disabled ancestor disables every window below it.
        if (current->style & WS_DISABLED) return false;
        if (!current->parent) return true;
        current = findLocked(current->parent);
    }
    return false;
}

bool WindowTable::isDescendantLocked(HWND ancestor, HWND window) {
    Window* slot = findLocked(window);
    while (slot && slot->parent) {
        // Strict descendants only: a window is not its own descendant.
        if (slot->parent == ancestor) return true;
        slot = findLocked(slot->parent);
    }
    return false;
}

RECT nonClientInsets(DWORD style, DWORD exStyle, bool hasMenu) {
    int frame = 0;
    // A static edge alone gives 1 pixel; a modal frame, thick frame or dialog frame gives 2.
    if ((exStyle & (WS_EX_STATICEDGE | WS_EX_DLGMODALFRAME)) == WS_EX_STATICEDGE) {
        frame = 1;
    } else if ((exStyle & WS_EX_DLGMODALFRAME) || (style & (WS_THICKFRAME | WS_DLGFRAME))) {
        frame = 2;
    }
    // The resize border: one pixel and the padding of Windows 10.
    if (style & WS_THICKFRAME) frame += 1 + GetSystemMetrics(SM_CXPADDEDBORDER);
    // E.g. WS_CAPTION alone includes WS_DLGFRAME and WS_BORDER, so the frame becomes 2 and then 3
    // on each side.
    if ((style & (WS_BORDER | WS_DLGFRAME)) || (exStyle & WS_EX_DLGMODALFRAME)) ++frame;
    RECT insets{frame, frame, frame, frame};
    // Both bits of WS_CAPTION must be set; a plain border or dialog frame alone adds no caption.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        insets.top += GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    }
    if (hasMenu) insets.top += GetSystemMetrics(SM_CYMENU);
    // A client edge adds the edge metrics on every side.
    if (exStyle & WS_EX_CLIENTEDGE) {
        insets.left += GetSystemMetrics(SM_CXEDGE);
        insets.right += GetSystemMetrics(SM_CXEDGE);
        insets.top += GetSystemMetrics(SM_CYEDGE);
        insets.bottom += GetSystemMetrics(SM_CYEDGE);
    }
    return insets;
}

} // namespace win32core
