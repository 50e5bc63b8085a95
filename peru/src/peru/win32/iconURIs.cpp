/*
 * Builds and resolves the URIs of icons and menus. Stock icons, each given as a module and a zero
 * or negative index, map to theme icon names. winsysicon and iconfile URIs are built here.
 * loadIconHandle turns a winHandle URI back into its handle number and loads other URIs as files
 * through the registered icon-file loader, whose image is then entered in the handle table.
 */
#include "peru/win32/iconURIs.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "peru/CURI.h"
#include "peru/ISystem.h"
#include "peru/IURI.h"
#include "peru/createObject.h"
#include "peru/numberConversion.h"
#include "peru/win32/CWin32IconHandleURI.h"
#include "peru/win32/iconHandles.h"
#include "pathText.h"

namespace peru::win32 {

namespace {

struct StockIcon {
    const char* module;
    int32_t index;
    std::vector<std::string> names;
};

// The icons of the standard icon URIs, in both the older and the newer
// icon library, as themed names.
const std::vector<StockIcon>& stockIcons() {
    // Each entry lists its theme names in the order to try them. One icon can appear under both
    // shell32 and imageres and under several indices.
    static const std::vector<StockIcon> icons = {
        {"shell32", 0, {"unknown", "text-x-generic"}},
        {"shell32", -1, {"unknown", "text-x-generic"}},
        {"shell32", -2, {"text-x-generic"}},
        {"imageres", -2, {"text-x-generic"}},
        {"shell32", -3, {"application-x-executable"}},
        {"imageres", -15, {"application-x-executable"}},
        {"shell32", -4, {"folder"}},
        {"imageres", -5, {"folder"}},
        {"shell32", -5, {"folder-open", "folder"}},
        {"imageres", -4, {"folder-open", "folder"}},
        {"shell32", -18, {"network-workgroup", "network-server"}},
        {"imageres", -25, {"network-workgroup", "network-server"}},
        {"shell32", -44, {"user-bookmarks"}},
        {"imageres", -1024, {"user-bookmarks"}},
        {"shell32", -242, {"edit-rename", "document-edit"}},
        {"shell32", -302, {"unknown", "text-x-generic"}},
        {"imageres", -61, {"unknown", "text-x-generic"}},
        {"shell32", -319, {"folder-new", "folder"}},
        {"explorer.exe", -101, {"system-file-manager", "folder"}},
    };
    return icons;
}

// "C:\Windows\System32\SHELL32.dll" and "shell32" name one module.
std::string moduleKey(const std::string& module) {
    // The folder part, up to the last slash or backslash, is dropped, the rest is lowercased, and
    // a final .dll is removed. explorer.exe keeps its suffix.
    std::string key = module.substr(module.find_last_of("/\\") == std::string::npos
                                        ? 0
                                        : module.find_last_of("/\\") + 1);
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    if (key.size() > 4 && key.compare(key.size() - 4, 4, ".dll") == 0) key.resize(key.size() - 4);
    return key;
}

String pathWithoutSlash(const IURI& uri) {
    const String path = uri.getPath();
    if (path->isNull()) return path;
    std::u16string text = toWide(path);
    // The handle number follows one leading slash in the path, so /1234 gives 1234. A null path
    // stays null.
    if (!text.empty() && text[0] == u'/') text.erase(0, 1);
    return fromWide(text);
}

} // namespace

std::vector<std::string> stockIconNames(const std::string& module, int32_t index) {
    const std::string key = moduleKey(module);
    for (const StockIcon& icon : stockIcons()) {
        // The first entry with the same key and index wins. When no entry matches, the list is
        // empty.
        if (key == icon.module && index == icon.index) return icon.names;
    }
    return {};
}

P<IURI> makeSystemIconURI(int32_t index) {
    // Index -3, for example, gives winsysicon:-3.
    return createObject<CURI>(__FILE__, __LINE__, String(("winsysicon:" + std::to_string(index)).c_str()));
}

P<IURI> makeIconFileURI(const String& path, int32_t index) {
    // The file URI comes from the system's path conversion. Its path and host go into the iconfile
    // URI, and the index goes in as the last of its parts.
    const P<IURI> file = getGlobalObject<ISystem>()->pathToURI(path);
    return createObject<CURI>(__FILE__, __LINE__, String("iconfile"), file->getPath(), file->getHost(), String(null),
                              String(null), String(null), String(std::to_string(index).c_str()));
}

HICON loadIconHandle(const P<IURI>& uri, int32_t width, int32_t height, uint32_t) {
    if (!uri) return nullptr;
    if (uri->isScheme(String("winModRes"))) {
        const String module = uri->getAuthority();
        if (!module->isNull() && !module->isEmpty()) parseInt64(module);
        // The program's resources are not compiled into the program here.
        return nullptr;
    }
    if (uri->isScheme(String("winHandle"))) {
        if (auto* owner = dynamic_cast<CWin32IconHandleURI*>(uri.get())) owner->releaseHandle();
        const String number = pathWithoutSlash(*uri);
        if (number->isNull()) return nullptr;
        // The parsed number is returned as the handle itself, without any lookup in the handle
        // table.
        return reinterpret_cast<HICON>(static_cast<uintptr_t>(parseInt64(number)));
    }
    // Any other scheme is converted to a local path, and a URI with no local path gives nullptr.
    const std::string path = toUtf8(getGlobalObject<ISystem>()->uriToPath(uri, false));
    if (path.empty()) return nullptr;
    const IconFileLoader loader = getIconFileLoader();
    // Without a registered loader nothing is loaded. A null image from the loader also gives
    // nullptr, because createIconHandle returns nullptr for it.
    return loader ? createIconHandle(loader(path, width, height)) : nullptr;
}

HICON loadLargeIconHandle(const P<IURI>& uri, uint32_t flags) {
    return loadIconHandle(uri, LARGE_ICON_SIZE, LARGE_ICON_SIZE, flags);
}

HICON loadSmallIconHandle(const P<IURI>& uri, uint32_t flags) {
    return loadIconHandle(uri, SMALL_ICON_SIZE, SMALL_ICON_SIZE, flags);
}

HMENU loadMenuHandle(const P<IURI>& uri) {
    // Only winHandle URIs give menus; every other URI gives nullptr.
    if (uri && uri->isScheme(String("winHandle"))) {
        const String number = pathWithoutSlash(*uri);
        if (number->isNull()) return nullptr;
        return reinterpret_cast<HMENU>(static_cast<uintptr_t>(parseInt64(number)));
    }
    return nullptr;
}

} // namespace peru::win32
