// The shell helper functions of the disk file system: "shellid" URIs, special
// folders and paths turned into item ID lists, paths, URIs and icons.

#include "peru/win32/CShellFolder.h"

#include "peru/CError.h"
#include "peru/CException.h"
#include "peru/CURITypeNotSupportedError.h"
#include "peru/ISystem.h"
#include "peru/createObject.h"
#include "peru/getGlobalObject.h"
#include "CShellFolderItems.h"
#include "pathText.h"
#include "specialFolderLocations.h"

namespace peru::win32 {

P<IURI> resolveShellURI(const P<IURI>& uri) {
    if (uri && uri->isScheme(String("file"))) return uri;
    if (!uri || !uri->isScheme(String("shellid"))) throw CURITypeNotSupportedError(uri);
    const P<CItemIDList> list = idListFromShellURI(uri);
    const bool desktop = list->isNull() || list->isEmpty();
    return uriOfIDList(*list, desktop || uri->isFolder());
}

P<CItemIDList> specialFolderIDList(int32_t csidl) {
    const auto items = specialFolderLocation(csidl);
    if (!items) return nullptr;
    return createObject<CItemIDList>(__FILE__, __LINE__, *items);
}

P<IURI> specialFolderURI(int32_t csidl) {
    // A folder without a location has no URI: the desktop's would name the
    // wrong place.
    const P<CItemIDList> list = specialFolderIDList(csidl);
    return list ? shellURIFromIDList(*list, true) : nullptr;
}

P<CItemIDList> idListFromPath(const String& path) {
    CShellFolder desktop{CItemIDList()};
    return desktop.parseDisplayName(nullptr, path);
}

String pathOfIDList(const CItemIDList& list, bool folder) {
    std::optional<std::string> path = itemsPath(list.getItems());
    if (!path) throw CError(String("The ITEMIDLIST does not refer to a path."));
    // A final backslash belongs to a name here; it is no separator.
    if (folder && path->back() != '/') *path += '/';
    return fromUtf8(*path);
}

P<IURI> uriOfIDList(const CItemIDList& list, bool folder) {
    return getGlobalObject<ISystem>()->pathToURI(pathOfIDList(list, folder));
}

P<IURI> iconOfPath(const P<IURI>& uri, bool open) {
    try {
        const P<CItemIDList> list = idListFromPath(getGlobalObject<ISystem>()->uriToPath(uri, false));
        P<CItemIDList> parent;
        P<CItemIDList> last;
        list->splitLast(parent, last);
        if (!parent) return getIconOfIDList(*list, open);
        CShellFolder folder{*parent};
        return folder.getItemIcon(*last, open);
    } catch (const CException&) {
        return nullptr;
    }
}

} // namespace peru::win32
