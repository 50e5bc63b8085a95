#pragma once
// One folder of our shell namespace (the desktop, Computer, Network, Home,
// Trash, a volume or a folder below them) with the operations the shell's
// folder interface offers: listing, attributes, names, icons and parsing.
// The module's shell helper functions turn URIs, paths and special folders
// into item ID lists and back.

#include <cstdint>
#include <vector>

#include <win32/types.h>

#include "peru/CObject.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/String.h"
#include "peru/win32/CItemIDList.h"

namespace peru::win32 {

// Attribute bits of shell items.
inline constexpr uint32_t SFGAO_READONLY = 0x00040000;
inline constexpr uint32_t SFGAO_HIDDEN = 0x00080000;
inline constexpr uint32_t SFGAO_BROWSABLE = 0x08000000;
inline constexpr uint32_t SFGAO_FILESYSANCESTOR = 0x10000000;
inline constexpr uint32_t SFGAO_FOLDER = 0x20000000;
inline constexpr uint32_t SFGAO_FILESYSTEM = 0x40000000;
inline constexpr uint32_t SFGAO_HASSUBFOLDER = 0x80000000;

// What a listing includes.
inline constexpr uint32_t SHCONTF_FOLDERS = 0x20;
inline constexpr uint32_t SHCONTF_NONFOLDERS = 0x40;
inline constexpr uint32_t SHCONTF_INCLUDEHIDDEN = 0x80;

// Which name of an item: the name inside its folder, and the parsing form
// (the absolute path of an item that has one).
inline constexpr uint32_t SHGDN_NORMAL = 0x0;
inline constexpr uint32_t SHGDN_INFOLDER = 0x1;
inline constexpr uint32_t SHGDN_FORPARSING = 0x8000;

class CShellFolder : public CObject {
public:
    // Binds the folder of an absolute list (null or empty: the desktop);
    // CError "Error binding to shell folder." for a list that names no folder.
    explicit CShellFolder(const CItemIDList& list);

    // The items of the folder relative to it, in listing order (the special
    // items first, then names sorted); CError "Error enumerating shell folder
    // contents." when the folder cannot be read.
    virtual std::vector<P<CItemIDList>> enumObjects(HWND window, uint32_t flags);
    // The bits of the mask that the item has; CError "Error obtaining shell
    // folder item information." for an item that is not there.
    virtual uint32_t getAttributesOf(const CItemIDList& item, uint32_t mask);
    // CError "Error obtaining shell folder item information." as above.
    virtual String getDisplayNameOf(const CItemIDList& item, uint32_t flags);
    // The folder's own absolute list.
    PC<CItemIDList> getIDList() const { return m_list; }
    // No item has an icon file here: false, a null file and index -1.
    bool getIconLocation(const CItemIDList& item, bool open, String& iconFile, int32_t& iconIndex);
    // The small icon ("winsysicon") of the item, or null.
    P<IURI> getItemIcon(const CItemIDList& item, bool open);
    // The item's kind in words; the null string when unknown, never throws.
    String getItemTypeName(const CItemIDList& item);
    // The item of an absolute path or of a name (also "a/b") below this
    // folder, relative to this folder; CError "Error obtaining ITEMIDLIST
    // from path or name:<name> result:<HRESULT>" when there is none.
    P<CItemIDList> parseDisplayName(HWND window, const String& name);

private:
    P<CItemIDList> m_list;
};

// The small icon of an absolute list, or null.
P<IURI> getIconOfIDList(const CItemIDList& list, bool open);

// A "file" URI unchanged; a "shellid" URI as the "file" URI of its item (the
// desktop: the desktop folder), in folder form when the URI is one. CError
// "The ITEMIDLIST does not refer to a path." for items without a path,
// CURITypeNotSupportedError for other schemes.
P<IURI> resolveShellURI(const P<IURI>& uri);
// The list of a special folder (CSIDL number); null when it has none here.
P<CItemIDList> specialFolderIDList(int32_t csidl);
// The "shellid" URI (folder form) of a special folder; null when it has none.
P<IURI> specialFolderURI(int32_t csidl);
// The absolute list of a path, parsed by the desktop folder.
P<CItemIDList> idListFromPath(const String& path);
// The path of a list; a final "/" when folder. CError "The ITEMIDLIST does
// not refer to a path." for lists without one.
String pathOfIDList(const CItemIDList& list, bool folder);
// pathOfIDList as a "file" URI.
P<IURI> uriOfIDList(const CItemIDList& list, bool folder);
// The shell icon of a disk entry; null when it cannot be had.
P<IURI> iconOfPath(const P<IURI>& uri, bool open);

} // namespace peru::win32
