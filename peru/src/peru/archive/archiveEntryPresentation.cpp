/*
 * Derives an archive entry's display data from its URI path. A trailing "/" marks a folder, and
 * the name is the last segment. Icon and type text come from the global icon factory and file type
 * manager.
 */
#include "archiveEntryPresentation.h"

#include <string>

#include "peru/IFileTypesManager.h"
#include "peru/IIconFactory.h"
#include "peru/stringConv.h"

namespace peru::archive {

namespace {

// The stock icon of a folder.
constexpr int32_t FOLDER_ICON = 4;

std::string utf8Of(const String& text) {
    // A null path yields an empty string, so a URI without a path gets an empty name.
    if (text->isNull()) return std::string();
    const String bytes = toUTF8String(text);
    return std::string(static_cast<const char*>(bytes.getData()), size_t(bytes->getByteLength()));
}

} // namespace

bool isArchiveFolderURI(const IURI& uri) {
    const String path = uri.getPath();
    return !path->isNull() && path->endsWith("/");
}

// Example: "docs/img/" loses its slash and yields "img". "docs/a.txt" yields "a.txt", a path
// without "/" comes back whole, and an empty path stays empty.
std::string archiveEntryNameOfPath(std::string path) {
    if (!path.empty() && path.back() == '/') path.pop_back();
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

String archiveEntryName(const IURI& uri) {
    const std::string name = archiveEntryNameOfPath(utf8Of(uri.getPath()));
    return stringFromUTF8(name.c_str(), int(name.size()));
}

P<IURI> archiveEntryIcon(const IURI& uri) {
    if (isArchiveFolderURI(uri)) return getGlobalObject<IIconFactory>()->getStandardIconURI(FOLDER_ICON);
    const P<IFileType> type = getGlobalObject<IFileTypesManager>()->getFileTypeOf(uri.clone());
    // A file type that the manager does not know gives no icon.
    return type ? type->getIconURI() : nullptr;
}

String archiveEntryTypeDescription(const IURI& uri) {
    const P<IFileType> type =
        isArchiveFolderURI(uri) ? getGlobalObject<IFileTypesManager>()->getFileType(String("Directory"))
                                : getGlobalObject<IFileTypesManager>()->getFileTypeOf(uri.clone());
    // Without a matching file type the description is an empty String.
    return type ? type->getDescription() : String();
}

} // namespace peru::archive
