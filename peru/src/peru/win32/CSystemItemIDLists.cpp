// The shell item ID list toolbox of the system object over our own shell
// namespace. Shell memory is the C heap. No shell folder objects exist
// without a desktop shell, so the binding operations answer null.

#include "peru/win32/CSystem.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "peru/IURI.h"
#include "peru/stringConv.h"
#include "peru/win32/shellNamespace.h"
#include "pathText.h"
#include "shellLinks.h"
#include "userFolders.h"

namespace peru::win32 {

namespace {

// The returned list is a new allocation owned by the caller, who releases it with freeShellMemory.
LPITEMIDLIST copyOf(const std::vector<ShellItemData>& items) { return makeItemIDList(items); }

} // namespace

// Splits A/B/C into a new parent list A/B and, when asked, a new one-item list C. A null or empty
// list yields an empty parent and an empty last item. Both results are the caller's to free.
LPITEMIDLIST CSystem::splitItemIDList(LPCITEMIDLIST list, LPITEMIDLIST* lastItem) {
    std::vector<ShellItemData> items = itemIDListItems(list);
    if (lastItem) {
        *lastItem = list && !items.empty() ? copyOf({items.back()}) : copyOf({});
    }
    if (!items.empty()) items.pop_back();
    return copyOf(items);
}

// The parent copy is always freed here. The last-item copy passes to the caller only when binding
// succeeds, and is freed otherwise. Because bindToObject returns null, *lastItem stays null and
// the result is null.
void* CSystem::bindToParent(LPCITEMIDLIST list, REFIID interfaceId, LPCITEMIDLIST* lastItem) {
    if (lastItem) *lastItem = nullptr;
    LPITEMIDLIST last = nullptr;
    LPITEMIDLIST parent = splitItemIDList(list, lastItem ? &last : nullptr);
    void* bound = parent ? bindToObject(parent, interfaceId) : nullptr;
    freeShellMemory(parent);
    if (lastItem) {
        if (bound) {
            *lastItem = last;
        } else {
            freeShellMemory(last);
        }
    }
    return bound;
}

void* CSystem::bindToObject(LPCITEMIDLIST, REFIID) {
    // Binding starts at the desktop folder, which only a desktop shell has.
    return nullptr;
}

// Answers null for the same reason binding does: there is no desktop shell.
void* CSystem::getUIObjectOf(LPCITEMIDLIST, REFIID, HWND) { return nullptr; }

// Resolves only when the list has a file-system path, that path is a link with a target, and the
// target maps to shell items. Otherwise the result is null, or a copy of list when
// returnCopyIfNotALink is set. The caller owns the result.
LPITEMIDLIST CSystem::resolveShellLink(LPCITEMIDLIST list, bool returnCopyIfNotALink) {
    LPITEMIDLIST resolved = nullptr;
    if (list) {
        const std::optional<std::string> path = shellItemsPath(itemIDListItems(list));
        const std::optional<std::string> target = path ? shellLinkTarget(*path) : std::nullopt;
        if (target) {
            const auto items = shellItemsOfPath(*target, isExistingFolder(*target));
            if (items) resolved = copyOf(*items);
        }
    }
    if (!resolved && returnCopyIfNotALink) resolved = cloneItemIDList(list);
    return resolved;
}

IShellFolder* CSystem::getShellDesktop() { return nullptr; }

// A resolved copy stands in for list and is freed right after its path is read; freeing a null
// pointer does nothing. A missing or empty path gives a null String.
String CSystem::getItemIDListPath(LPCITEMIDLIST list, bool resolveLinks) {
    LPITEMIDLIST resolved = resolveLinks ? resolveShellLink(list, true) : nullptr;
    const std::optional<std::string> path = shellItemsPath(itemIDListItems(resolved ? resolved : list));
    freeShellMemory(resolved);
    if (!path || path->empty()) return String(null);
    return stringFromUTF8(path->c_str());
}

// No path means no URI, so list items without a file-system location give null.
P<IURI> CSystem::getItemIDListURI(LPCITEMIDLIST list, bool resolveLinks) {
    const String path = getItemIDListPath(list, resolveLinks);
    if (path->isNull()) return nullptr;
    return pathToURI(path);
}

LPITEMIDLIST CSystem::cloneItemIDList(LPCITEMIDLIST list) {
    if (!list) return nullptr;
    return copyOf(itemIDListItems(list));
}

void CSystem::freeShellMemory(void* memory) { std::free(memory); }

// A zero-byte request is raised to 1, so a successful call still returns a block that can be
// passed to free.
void* CSystem::allocShellMemory(uint32_t size) { return std::malloc(size == 0 ? 1 : size); }

// Accepts only absolute paths. The normalized path matches the home trash folder without any
// existence check. The per-volume forms, such as /media/x/.Trash-1000 or /media/x/.Trash/1000 for
// uid 1000, must also exist as folders.
bool CSystem::isRecycleBin(const P<IURI>& uri) {
    if (!uri) return false;
    const String pathText = uriToPath(uri, false);
    if (pathText->isNull() || pathText->isEmpty()) return false;
    const std::string raw = toUtf8(pathText);
    if (raw.empty() || raw[0] != '/') return false;
    const std::string path = normalizedPath(raw);
    const std::string homeTrash = homeTrashFolder();
    if (!homeTrash.empty() && path == homeTrash) return true;
    // The trash folders of other volumes: "$top/.Trash-$uid" and
    // "$top/.Trash/$uid".
    const std::string uid = std::to_string(getuid());
    const size_t slash = path.rfind('/');
    const std::string name = path.substr(slash + 1);
    // A trash folder directly under the root, such as /.Trash-1000, has "/" as its parent.
    const std::string parent = slash == 0 ? "/" : path.substr(0, slash);
    if (name == ".Trash-" + uid) return isExistingFolder(path);
    // 7 is the length of "/.Trash", so the parent must end in that segment.
    if (name == uid && parent.size() >= 7 && parent.compare(parent.size() - 7, 7, "/.Trash") == 0)
        return isExistingFolder(path);
    return false;
}

} // namespace peru::win32
