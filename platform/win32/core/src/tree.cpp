// Queries of the window tree: parents, owners, siblings, children and
// dialog control ids.

#include <win32/winbase.h>
#include <win32/winerror.h>
#include <win32/winuser.h>

#include <algorithm>

#include "WindowTable.h"

using win32core::Window;
using win32core::WindowTable;

HWND GetParent(HWND window) {
    WindowTable& table = WindowTable::instance();
    auto lock = table.lock();
    Window* slot = table.findOrFailLocked(window);
    if (!slot) return nullptr;
    if (slot->style & WS_CHILD) return slot->parent;
    // A popup answers its owner; an overlapped window has no parent.
    if (slot->style & WS_POPUP) return slot->owner;
    return nullptr;
}

HWND GetAncestor(HWND window, UINT kind) {
    WindowTable& table = WindowTable::instance();
    auto lock = table.lock();
    Window* slot = table.findOrFailLocked(window);
    if (!slot) return nullptr;
    switch (kind) {
    // GA_PARENT returns the stored parent whatever the style, unlike GetParent.
    case GA_PARENT: return slot->parent;
    case GA_ROOT: return table.rootLocked(window);
    case GA_ROOTOWNER: {
        HWND root = table.rootLocked(window);
        // Climbs owners from the root window until a window has no owner or its owner is not in
        // the table.
        for (Window* top = table.findLocked(root); top && top->owner; top = table.findLocked(root)) root = top->owner;
        return root;
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

HWND GetWindow(HWND window, UINT relation) {
    WindowTable& table = WindowTable::instance();
    auto lock = table.lock();
    Window* slot = table.findOrFailLocked(window);
    if (!slot) return nullptr;
    if (relation == GW_OWNER) return slot->owner;
    if (relation == GW_CHILD) return slot->children.empty() ? nullptr : slot->children.front();
    if (relation == GW_ENABLEDPOPUP) return nullptr;
    // The remaining relations need the sibling list. When it is missing or empty the result is
    // null, even for an unknown relation, which then sets no error.
    const std::vector<HWND>* siblings = table.siblingsLocked(*slot);
    if (!siblings || siblings->empty()) return nullptr;
    const auto position = std::find(siblings->begin(), siblings->end(), window);
    switch (relation) {
    case GW_HWNDFIRST: return siblings->front();
    case GW_HWNDLAST: return siblings->back();
    // With siblings {A, B, C}, B gets C as next and A as previous, while C has no next and A no
    // previous.
    case GW_HWNDNEXT:
        if (position == siblings->end() || position + 1 == siblings->end()) return nullptr;
        return *(position + 1);
    case GW_HWNDPREV:
        if (position == siblings->end() || position == siblings->begin()) return nullptr;
        return *(position - 1);
    default: SetLastError(ERROR_INVALID_GW_COMMAND); return nullptr;
    }
}

BOOL IsChild(HWND parent, HWND window) {
    WindowTable& table = WindowTable::instance();
    auto lock = table.lock();
    // The parent must itself be in the table before the descendant test counts.
    return table.findLocked(parent) && table.isDescendantLocked(parent, window) ? TRUE : FALSE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM data) {
    if (callback == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Descendants are gathered under the table lock inside the inner block, so the lock is
    // released before any callback runs.
    std::vector<HWND> descendants;
    {
        WindowTable& table = WindowTable::instance();
        auto lock = table.lock();
        Window* slot = table.findOrFailLocked(parent);
        if (!slot) return FALSE;
        // Depth first: each child, then its own children.
        std::vector<HWND> pending(slot->children.rbegin(), slot->children.rend());
        while (!pending.empty()) {
            HWND next = pending.back();
            pending.pop_back();
            descendants.push_back(next);
            if (Window* child = table.findLocked(next)) pending.insert(pending.end(), child->children.rbegin(), child->children.rend());
        }
    }
    // Windows destroyed by an earlier callback are skipped.
    for (HWND child : descendants) {
        if (!IsWindow(child)) continue;
        if (!callback(child, data)) break;
    }
    // Stopping early on a false callback still returns TRUE.
    return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) {
    WindowTable& table = WindowTable::instance();
    auto lock = table.lock();
    Window* slot = table.findOrFailLocked(dialog);
    if (!slot) return nullptr;
    // Only direct children are searched, and the first with a matching id wins; ids are compared
    // after conversion to int.
    for (HWND child : slot->children) {
        const Window* control = table.findLocked(child);
        if (control && static_cast<int>(control->id) == id) return child;
    }
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

int GetDlgCtrlID(HWND window) {
    WindowTable& table = WindowTable::instance();
    auto lock = table.lock();
    Window* slot = table.findOrFailLocked(window);
    if (!slot) return 0;
    // A window without a parent reports 0, as does a handle not in the table.
    return slot->parent ? static_cast<int>(slot->id) : 0;
}
