/*
 * Emulates a shell folder namespace over a POSIX file system. An ID list is a sequence of
 * ShellItemData. The empty list is the desktop root, which holds the Computer, Network, Home and
 * Trash items plus the entries of the desktop folder. Computer lists one item per volume mount.
 * Any other list that itemsPath maps to a path behaves like that directory. Attributes come from
 * stat and statvfs, enumeration from readdir in byte order, and name parsing walks a path
 * component by component into items relative to the folder. Each method first joins the folder's
 * own list with the item it is given.
 */
#include "peru/win32/CShellFolder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <optional>
#include <string>

#include "peru/CError.h"
#include "peru/createObject.h"
#include "peru/win32/iconURIs.h"
#include "pathText.h"
#include "CShellFolderItems.h"
#include "userFolders.h"

namespace peru::win32 {

namespace {

// HRESULT_FROM_WIN32 of the codes parsing reports.
constexpr int32_t HRESULT_FILE_NOT_FOUND = static_cast<int32_t>(0x80070002u);
constexpr int32_t HRESULT_INVALID_ARG = static_cast<int32_t>(0x80070057u);

[[noreturn]] void throwItemInformationError() {
    throw CError(String("Error obtaining shell folder item information."));
}

// Yields the absolute items: the folder's items followed by the item's.
std::vector<ShellItemData> joinedItems(const std::vector<ShellItemData>& folder, const CItemIDList& item) {
    std::vector<ShellItemData> items = folder;
    for (ShellItemData& data : item.getItems()) items.push_back(std::move(data));
    return items;
}

bool isHiddenName(const std::string& name) { return !name.empty() && name[0] == '.'; }

// Stops at the first sub-folder, and returns false when the folder cannot be opened. The root "/"
// is joined without a doubled slash.
bool hasSubfolder(const std::string& path) {
    DIR* folder = ::opendir(path.c_str());
    if (!folder) return false;
    bool found = false;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (isExistingFolder(path == "/" ? "/" + name : path + "/" + name)) {
            found = true;
            break;
        }
    }
    ::closedir(folder);
    return found;
}

uint32_t specialAttributes(ShellSpecialItem kind) {
    switch (kind) {
    case ShellSpecialItem::Computer:
        return SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_FILESYSANCESTOR;
    case ShellSpecialItem::Network:
        return SFGAO_FOLDER | SFGAO_FILESYSANCESTOR;
    case ShellSpecialItem::Home:
        return SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR | SFGAO_HASSUBFOLDER;
    case ShellSpecialItem::Trash:
        // A virtual folder like the recycle bin, though its entries are files.
        return SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_HASSUBFOLDER;
    }
    // Reached only for a value outside the four kinds, which then has no attributes.
    return 0;
}

// The attributes the disk gives an entry; nullopt when it is not there.
std::optional<uint32_t> diskAttributes(const std::string& path, const std::string& name, uint32_t mask) {
    struct stat info {};
    // stat follows links, and lstat still finds a link whose target is gone; such a link counts as
    // a non-folder.
    if (::stat(path.c_str(), &info) != 0 && ::lstat(path.c_str(), &info) != 0) return std::nullopt;
    uint32_t attributes = SFGAO_FILESYSTEM;
    if (S_ISDIR(info.st_mode)) {
        attributes |= SFGAO_FOLDER | SFGAO_FILESYSANCESTOR;
        // The folder is read only when the caller asks for SFGAO_HASSUBFOLDER.
        if ((mask & SFGAO_HASSUBFOLDER) && hasSubfolder(path)) attributes |= SFGAO_HASSUBFOLDER;
    }
    if (isHiddenName(name)) attributes |= SFGAO_HIDDEN;
    // Read-only only when no one has write permission. For example, mode 0444 is read-only, while
    // 0644 or 0200 is not.
    if ((info.st_mode & 0222) == 0) attributes |= SFGAO_READONLY;
    return attributes;
}

uint32_t volumeAttributes(const std::string& mountPath, uint32_t mask) {
    uint32_t attributes = SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR;
    struct statvfs info {};
    // A failing statvfs leaves the volume reported as writable.
    if (::statvfs(mountPath.c_str(), &info) == 0 && (info.f_flag & ST_RDONLY)) attributes |= SFGAO_READONLY;
    if ((mask & SFGAO_HASSUBFOLDER) && hasSubfolder(mountPath)) attributes |= SFGAO_HASSUBFOLDER;
    return attributes;
}

// The entries of a folder as items, sorted by their bytes.
std::vector<P<CItemIDList>> folderEntries(const std::string& path, uint32_t flags) {
    DIR* folder = ::opendir(path.c_str());
    if (!folder) throw CError(String("Error enumerating shell folder contents."));
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        // Names starting with '.' count as hidden and are kept only with SHCONTF_INCLUDEHIDDEN.
        if (isHiddenName(name) && !(flags & SHCONTF_INCLUDEHIDDEN)) continue;
        names.push_back(name);
    }
    ::closedir(folder);
    std::sort(names.begin(), names.end());
    std::vector<P<CItemIDList>> items;
    for (const std::string& name : names) {
        const bool isFolder = isExistingFolder(path == "/" ? "/" + name : path + "/" + name);
        // Each name is kept only if its kind, folder or not, was asked for in flags. Every item
        // holds one entry relative to this folder.
        if (!(flags & (isFolder ? SHCONTF_FOLDERS : SHCONTF_NONFOLDERS))) continue;
        items.push_back(createObject<CItemIDList>(
            __FILE__, __LINE__, std::vector<ShellItemData>{isFolder ? folderShellItem(name) : fileShellItem(name)}));
    }
    return items;
}

P<CItemIDList> singleItem(const ShellItemData& data) {
    return createObject<CItemIDList>(__FILE__, __LINE__, std::vector<ShellItemData>{data});
}

// The names of a relative name ("a/b"); nullopt when one is empty, "." or "..".
std::optional<std::vector<std::string>> relativeNames(const std::string& name) {
    std::vector<std::string> names;
    size_t start = 0;
    for (;;) {
        const size_t slash = name.find('/', start);
        const std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // Example: "a/b/" splits into {"a", "b"}. The empty part after the last '/' ends the loop,
        // but an empty first part, as in "" or "/a", is rejected.
        if (slash == std::string::npos && part.empty() && !names.empty()) break; // a final "/"
        if (part.empty() || part == "." || part == "..") return std::nullopt;
        names.push_back(part);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return names;
}

struct ParseResult {
    P<CItemIDList> list;
    int32_t result = 0;
};

bool entryExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// An absolute path only on the desktop; a name or names below any folder
// that has a path.
ParseResult parseName(const std::vector<ShellItemData>& folderItems, const std::string& name) {
    // An embedded NUL is rejected because the name is handed to C calls that would stop at it.
    if (name.empty() || name.find('\0') != std::string::npos) return {nullptr, HRESULT_INVALID_ARG};
    if (name[0] == '/') {
        if (!folderItems.empty()) return {nullptr, HRESULT_INVALID_ARG};
        const std::string path = normalizedPath(name);
        if (!entryExists(path)) return {nullptr, HRESULT_FILE_NOT_FOUND};
        const auto items = shellItemsOfPath(path, isExistingFolder(path));
        if (!items) return {nullptr, HRESULT_INVALID_ARG};
        return {createObject<CItemIDList>(__FILE__, __LINE__, *items), 0};
    }
    const std::optional<std::string> folderPath = itemsPath(folderItems);
    const std::optional<std::vector<std::string>> names = relativeNames(name);
    if (!folderPath || !names) return {nullptr, HRESULT_INVALID_ARG};
    std::vector<ShellItemData> items;
    std::string path = *folderPath;
    for (size_t i = 0; i < names->size(); ++i) {
        const std::string& part = (*names)[i];
        path = path == "/" ? "/" + part : path + "/" + part;
        // Each component must exist, and every component before the last must be a folder.
        // Example: from "/home/u", "docs/a.txt" gives a folder item "docs" and a file item
        // "a.txt".
        if (!entryExists(path)) return {nullptr, HRESULT_FILE_NOT_FOUND};
        const bool folder = isExistingFolder(path);
        if (!folder && i + 1 < names->size()) return {nullptr, HRESULT_FILE_NOT_FOUND};
        items.push_back(folder ? folderShellItem(part) : fileShellItem(part));
    }
    // The items are relative to this folder; result 0 means success.
    return {createObject<CItemIDList>(__FILE__, __LINE__, items), 0};
}

} // namespace

CShellFolder::CShellFolder(const CItemIDList& list) : m_list(list.clone()) {
    // Lists that do not name a folder are refused here, so every method below works on a bindable
    // list.
    if (!isBindableFolder(m_list->getItems())) throw CError(String("Error binding to shell folder."));
}

std::vector<P<CItemIDList>> CShellFolder::enumObjects(HWND, uint32_t flags) {
    const std::vector<ShellItemData> items = m_list->getItems();
    std::vector<P<CItemIDList>> result;
    // The desktop root lists the special items only when folders are asked for, and lists desktop
    // folder entries only if that folder exists.
    if (items.empty()) {
        if (flags & SHCONTF_FOLDERS) {
            for (ShellSpecialItem kind : {ShellSpecialItem::Computer, ShellSpecialItem::Network, ShellSpecialItem::Home,
                                          ShellSpecialItem::Trash}) {
                result.push_back(singleItem(specialShellItem(kind)));
            }
        }
        if (const std::optional<std::string> desktop = desktopFolder()) {
            for (P<CItemIDList>& entry : folderEntries(*desktop, flags)) result.push_back(std::move(entry));
        }
        return result;
    }
    if (isSpecialItems(items, ShellSpecialItem::Computer)) {
        if (flags & SHCONTF_FOLDERS) {
            for (const std::string& mountPath : volumeMountPaths()) result.push_back(singleItem(volumeShellItem(mountPath)));
        }
        return result;
    }
    // Network places would be GVFS mounts, which this namespace does not name.
    if (isSpecialItems(items, ShellSpecialItem::Network)) return result;
    // Special lists with no path reach this point and throw.
    const std::optional<std::string> path = itemsPath(items);
    if (!path) throw CError(String("Error enumerating shell folder contents."));
    return folderEntries(*path, flags);
}

uint32_t CShellFolder::getAttributesOf(const CItemIDList& item, uint32_t mask) {
    const std::vector<ShellItemData> items = joinedItems(m_list->getItems(), item);
    if (items.empty()) {
        // The root is a file system folder only when a desktop folder exists.
        uint32_t attributes = SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_FILESYSANCESTOR;
        if (desktopFolder()) attributes |= SFGAO_FILESYSTEM;
        return attributes & mask;
    }
    if (items.size() == 1 && isSpecialItem(items[0])) {
        // The kind is read from byte 1 of the special item; Home fails when no home folder is
        // known.
        const auto kind = static_cast<ShellSpecialItem>(items[0][1]);
        if (kind == ShellSpecialItem::Home && homeFolder().empty()) throwItemInformationError();
        return specialAttributes(kind) & mask;
    }
    const std::optional<std::string> path = itemsPath(items);
    if (!path) throwItemInformationError();
    // A volume item directly under Computer needs its mount path to still be a folder.
    if (items.size() == 2 && isVolumeItem(items[1]) && isSpecialItems({items[0]}, ShellSpecialItem::Computer)) {
        if (!isExistingFolder(*path)) throwItemInformationError();
        return volumeAttributes(*path, mask) & mask;
    }
    const std::optional<uint32_t> attributes = diskAttributes(*path, lastName(items), mask);
    if (!attributes) throwItemInformationError();
    return *attributes & mask;
}

String CShellFolder::getDisplayNameOf(const CItemIDList& item, uint32_t flags) {
    const std::vector<ShellItemData> items = joinedItems(m_list->getItems(), item);
    // Parsing names outside the folder are the full path, or the shell URI text for items with no
    // path.
    if ((flags & SHGDN_FORPARSING) && !(flags & SHGDN_INFOLDER)) {
        if (const std::optional<std::string> path = itemsPath(items)) return fromUtf8(*path);
        return fromUtf8(shellURIText(items, false));
    }
    // The desktop root has no last item to check, so it goes straight to its display name.
    if (items.empty()) return displayNameOf(items);
    if (!isWellFormedItem(items.back())) throwItemInformationError();
    if (flags & SHGDN_FORPARSING) return fromUtf8(parsingNameOf(items.back()));
    return displayNameOf(items);
}

bool CShellFolder::getIconLocation(const CItemIDList&, bool, String& iconFile, int32_t& iconIndex) {
    // Icons here are theme names, not resources inside files.
    iconFile = String(null);
    iconIndex = -1;
    return false;
}

P<IURI> CShellFolder::getItemIcon(const CItemIDList& item, bool open) {
    P<CItemIDList> absolute = m_list->clone();
    absolute->append(item);
    // Theme icons come first. getIconLocation as shown always returns false, so without a theme
    // icon the result is nullptr.
    if (P<IURI> icon = getIconOfIDList(*absolute, open)) return icon;
    String file;
    int32_t index = -1;
    if (getIconLocation(item, open, file, index)) return makeIconFileURI(file, index);
    return nullptr;
}

String CShellFolder::getItemTypeName(const CItemIDList& item) {
    try {
        // Any CException while naming the type gives a null String, not an error.
        return typeNameOf(joinedItems(m_list->getItems(), item));
    } catch (const CException&) {
        return String(null);
    }
}

P<CItemIDList> CShellFolder::parseDisplayName(HWND, const String& name) {
    const std::u16string text = toWide(name);
    ParseResult parsed = parseName(m_list->getItems(), toUtf8(name));
    static const std::u16string LONG_PATH_PREFIX = u"\\\\?\\";
    if (!parsed.list && text.compare(0, LONG_PATH_PREFIX.size(), LONG_PATH_PREFIX) == 0) {
        std::u16string shortened = text;
        for (size_t found = shortened.find(LONG_PATH_PREFIX); found != std::u16string::npos;
             found = shortened.find(LONG_PATH_PREFIX, found)) {
            shortened.erase(found, LONG_PATH_PREFIX.size());
        }
        parsed = parseName(m_list->getItems(), toUtf8(fromWide(shortened)));
    }
    // The error text carries the name and the code of the last parse attempt.
    if (!parsed.list) {
        throw CError(String("Error obtaining ITEMIDLIST from path or name:") + name + String(" result:") +
                     String(std::to_string(parsed.result).c_str()));
    }
    return parsed.list;
}

} // namespace peru::win32
