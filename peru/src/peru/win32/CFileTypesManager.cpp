/*
 * Describes file types by extension or by URI. A MIME database supplies the MIME type, its comment
 * becomes the description, and its icon names are mapped into the system image list. Single
 * lookups are cached in m_cache, keyed by the wide extension or, for folders and .exe or .lnk
 * files, by the item's path. The first enumerateFileTypes runs load, which rebuilds the list of
 * every database extension plus the perceived-type group entries and streams each one to the
 * callback; later calls replay the stored list. The database is created lazily and dropped at the
 * start of each load.
 */
#include "peru/win32/CFileTypesManager.h"

#include <algorithm>

#include "defaultApplications.h"
#include "pathText.h"
#include "peru/CException.h"
#include "peru/CMimeTypeTable.h"
#include "peru/CURI.h"
#include "peru/IPathes.h"
#include "peru/IStringLocalizer.h"
#include "peru/cast.h"
#include "peru/createObject.h"
#include "peru/win32/CFileType.h"
#include "peru/win32/CMimeDatabase.h"
#include "peru/win32/CSystemImageList.h"

namespace peru {

// The global IFileTypesManager is this win32 implementation.
template <>
P<IFileTypesManager>& createGlobalObject<IFileTypesManager>(P<IFileTypesManager>& object) {
    object = createObject<win32::CFileTypesManager>("CGlobalObjFactory", 56);
    return object;
}

} // namespace peru

namespace peru::win32 {

namespace {

// Perceived-type codes stored on file types; perceivedTypeOf returns 0 for none.
constexpr int32_t PERCEIVED_TEXT = 1;
constexpr int32_t PERCEIVED_IMAGE = 2;
constexpr int32_t PERCEIVED_AUDIO = 3;
constexpr int32_t PERCEIVED_VIDEO = 4;
constexpr int32_t PERCEIVED_COMPRESSED = 5;
constexpr int32_t PERCEIVED_DOCUMENT = 6;
constexpr int32_t PERCEIVED_SYSTEM = 7;
constexpr int32_t PERCEIVED_APPLICATION = 8;

// The standard icons of kinds 1 (document) and 2 (application).
const char* const DOCUMENT_ICON_LOCATION = "imageres.dll,-2";
const char* const APPLICATION_ICON_LOCATION = "imageres.dll,-15";

// One aggregate entry that load builds from member file types: its perceived type, a localization
// key and the fallback text for that key.
struct Group {
    int32_t perceivedType;
    const char* key;
    const char* defaultText;
};

// In the order the groups follow the file types.
const Group GROUPS[] = {
    {PERCEIVED_IMAGE, "peru.CFileTypesManager.ImageFiles", "Image Files"},
    {PERCEIVED_AUDIO, "peru.CFileTypesManager.AudioFiles", "Audio Files"},
    {PERCEIVED_VIDEO, "peru.CFileTypesManager.VideoFiles", "Video Files"},
    {PERCEIVED_TEXT, "peru.CFileTypesManager.TextFiles", "Text Files"},
    {PERCEIVED_COMPRESSED, "peru.CFileTypesManager.CompressedFiles", "Compressed Files"},
    {PERCEIVED_SYSTEM, "peru.CFileTypesManager.SystemFiles", "System Files"},
};

// Matched as exact canonical types in perceivedTypeOf, after the image, audio and video checks and
// before the system, application and document lists.
const char* const COMPRESSED_TYPES[] = {
    "application/zip", "application/x-7z-compressed", "application/vnd.rar", "application/x-rar",
    "application/x-rar-compressed", "application/gzip", "application/x-gzip", "application/x-tar",
    "application/x-compressed-tar", "application/x-bzip", "application/x-bzip2", "application/x-bzip-compressed-tar",
    "application/x-xz", "application/x-xz-compressed-tar", "application/x-lzma", "application/zstd",
    "application/x-zstd-compressed-tar", "application/x-cpio", "application/x-archive", "application/x-lha",
    "application/x-arj", "application/x-ace", "application/vnd.ms-cab-compressed", "application/x-compress",
};

const char* const SYSTEM_TYPES[] = {"application/x-sharedlib", "application/x-object", "application/x-core",
                                    "application/x-kernel-module"};

const char* const APPLICATION_TYPES[] = {"application/x-executable", "application/x-ms-dos-executable",
                                         "application/x-msdownload", "application/x-shellscript",
                                         "application/vnd.microsoft.portable-executable"};

const char* const DOCUMENT_TYPES[] = {"application/pdf", "application/msword", "application/rtf",
                                      "application/vnd.oasis.opendocument.text",
                                      "application/vnd.openxmlformats-officedocument.wordprocessingml.document"};

// Each entry is compared exactly, so a prefix or different case does not match.
template <std::size_t N>
bool isListed(const char* const (&list)[N], const std::string& mimeType) {
    return std::any_of(std::begin(list), std::end(list), [&](const char* entry) { return mimeType == entry; });
}

// For example "imageres.dll,-2" yields "winresicon:imageres.dll,-2", which
// CIconFactory::tryLoadIcon splits into module and index.
P<IURI> resourceIconURI(const char* location) {
    return createObject<CURI>(__FILE__, __LINE__, String("winresicon:") + location);
}

// The type of an extension: the database's globs, else the framework's table
// of well-known extensions.
std::string typeOfExtension(const CMimeDatabase& database, const std::string& extension) {
    const std::string mimeType = database.typeOfExtension(extension);
    if (!mimeType.empty()) return mimeType;
    // The table's answer is canonicalised so it uses the same names as the database.
    return database.canonicalType(CMimeTypeTable().getMimeType(extension));
}

int32_t iconIndexOf(const CMimeDatabase& database, const std::string& mimeType) {
    // An empty type gets index 0, which getFileType treats like a missing icon because it is below
    // 1.
    if (mimeType.empty()) return 0;
    return CSystemImageList::getInstance().getIndex(database.getIconNames(mimeType));
}

// The default application's program for the extension: its URI from the path
// service and its file name as the application's name.
void setOpeningProgram(CFileType& fileType, const std::string& extension) {
    // The extension keeps its dot, so ".txt" asks for "document.txt".
    const std::string program = findOpeningProgram("document" + extension);
    if (program.empty()) return;
    // The name is the text after the last slash, so "/usr/bin/editor" gives "editor". With no
    // slash, rfind gives npos, npos + 1 wraps to 0 and the whole text is kept.
    fileType.setApplicationName(fromUtf8(program.substr(program.rfind('/') + 1)));
    // If the path cannot be turned into a URI, the name stays set but no executable URI is stored.
    try {
        fileType.setExecutableURI(getGlobalObject<IPathes>()->pathToURI(fromUtf8(program)));
    } catch (const CException&) {
    }
}

} // namespace

CFileTypesManager::CFileTypesManager() = default;

CFileTypesManager::~CFileTypesManager() = default;

// Created on first use. load resets it, so each load reads the database afresh.
const CMimeDatabase& CFileTypesManager::database() {
    if (!m_database) m_database = std::make_unique<CMimeDatabase>();
    return *m_database;
}

// Order matters: media prefixes first, then the four lists, then text. Example: "text/x-csrc" has
// media "text" and is in no list, so it is PERCEIVED_TEXT. "application/x-shellscript" hits
// APPLICATION_TYPES before the text/plain subclass test. With no '/', find gives npos and the
// whole type counts as the media.
int32_t CFileTypesManager::perceivedTypeOf(const CMimeDatabase& database, const std::string& mimeType) {
    const std::string type = database.canonicalType(mimeType);
    const std::string media = type.substr(0, type.find('/'));
    if (media == "image") return PERCEIVED_IMAGE;
    if (media == "audio") return PERCEIVED_AUDIO;
    if (media == "video") return PERCEIVED_VIDEO;
    if (isListed(COMPRESSED_TYPES, type)) return PERCEIVED_COMPRESSED;
    if (isListed(SYSTEM_TYPES, type)) return PERCEIVED_SYSTEM;
    if (isListed(APPLICATION_TYPES, type)) return PERCEIVED_APPLICATION;
    if (isListed(DOCUMENT_TYPES, type)) return PERCEIVED_DOCUMENT;
    if (media == "text" || database.isSubclassOf(type, "text/plain")) return PERCEIVED_TEXT;
    return 0;
}

P<IFileType> CFileTypesManager::getFileType(const String& extension) {
    // The key is the extension as given, so ".txt" and "*.txt" get separate cache entries.
    const std::u16string key = toWide(extension);
    const auto cached = m_cache.find(key);
    if (cached != m_cache.end()) return cached->second;

    const std::string text = toUtf8(extension);
    // A leading '*' is dropped, so "*.txt" is looked up as ".txt".
    const std::string lookup = text.rfind('*', 0) == 0 ? text.substr(1) : text;
    const std::string mimeType = lookup.empty() ? std::string() : typeOfExtension(database(), lookup);
    const std::string comment = mimeType.empty() ? std::string() : database().getComment(mimeType);
    // Unknown types, and types without a comment, return null and are not cached, so each call
    // looks them up again.
    if (comment.empty()) return nullptr;

    P<CFileType> fileType;
    // Compared on the text as given, so "*.exe" takes the other branch. This branch sets the
    // application icon URI and no system icon index.
    if (text == ".exe") {
        fileType = createObject<CFileType>(__FILE__, __LINE__);
        fileType->setDescription(fromUtf8(comment));
        fileType->setIconURI(resourceIconURI(APPLICATION_ICON_LOCATION));
    } else {
        const int32_t iconIndex = iconIndexOf(database(), mimeType);
        fileType = createObject<CFileType>(__FILE__, __LINE__, fromUtf8(comment), iconIndex);
        // An index below 1, including the 0 for no icon, is set to -1 so that getIconURI returns
        // the document icon URI.
        if (iconIndex < 1) {
            fileType->setSystemIconIndex(-1);
            fileType->setIconURI(resourceIconURI(DOCUMENT_ICON_LOCATION));
        }
    }
    // The extension is stored as given, including any leading '*'.
    fileType->addExtension(extension);
    // The opening program is looked up without the '*', for example "document.txt".
    setOpeningProgram(*fileType, lookup);
    m_cache[key] = fileType;
    return fileType;
}

P<IFileType> CFileTypesManager::getFileTypeOf(const P<IURI>& uri) {
    if (!uri) return nullptr;
    const String extension = uri->getExtension();
    const std::string extensionText = toUtf8(extension);
    const bool folder = uri->isFolder();
    // Ordinary files are described by extension alone. Folders, .exe and .lnk files get an entry
    // keyed by their path instead.
    if (!folder && extensionText != ".exe" && extensionText != ".lnk") return getFileType(extension);

    const String path = getGlobalObject<IPathes>()->uriToPath(uri.get(), false);
    const std::u16string key = toWide(path);
    // With an empty path nothing is cached, so every call builds the type again.
    if (!key.empty()) {
        const auto cached = m_cache.find(key);
        if (cached != m_cache.end()) return cached->second;
    }
    // Described by name alone, as the disk is not touched.
    const std::string mimeType = folder ? std::string("inode/directory") : typeOfExtension(database(), extensionText);
    const std::string comment = mimeType.empty() ? std::string() : database().getComment(mimeType);
    if (comment.empty()) return nullptr;
    // Folders use system image index 3 directly, without asking the database.
    const int32_t iconIndex = folder ? 3 : iconIndexOf(database(), mimeType);
    P<CFileType> fileType = createObject<CFileType>(__FILE__, __LINE__, fromUtf8(comment), iconIndex);
    fileType->addExtension(extension);
    if (!key.empty()) m_cache[key] = fileType;
    return fileType;
}

bool CFileTypesManager::enumerateFileTypes(const P<IFileTypeCallback>& callback, int32_t argument) {
    // The first call loads and reports each type through the callback as it is built. A load cut
    // short leaves m_loaded false, so the next call loads again.
    if (!m_loaded) return load(callback, argument);
    for (const P<IFileType>& fileType : m_fileTypes) {
        // A null callback just walks the list. A callback that returns false stops the replay, and
        // false is returned.
        if (callback && !callback->onFileType(fileType, argument)) return false;
    }
    return true;
}

// Unlike getFileType, an empty or missing comment still yields a type, with an empty description.
P<CFileType> CFileTypesManager::describe(const std::string& mimeType, const String& extension) {
    const std::string comment = mimeType.empty() ? std::string() : database().getComment(mimeType);
    P<CFileType> fileType =
        createObject<CFileType>(__FILE__, __LINE__, fromUtf8(comment), iconIndexOf(database(), mimeType));
    fileType->addExtension(extension);
    return fileType;
}

// Every extension of the database in order, each passed to the callback as it
// is added, then the perceived-type groups. A callback that answers false
// ends the load and leaves the manager unloaded.
bool CFileTypesManager::load(const P<IFileTypeCallback>& callback, int32_t argument) {
    // Clears any earlier results, including those left by a load cut short, and drops the database
    // so it is rebuilt.
    m_fileTypes.clear();
    m_groups.clear();
    m_database.reset();
    for (const std::string& extension : database().getExtensions()) {
        // Uses only the database's own answer, without the table fallback that getFileType uses.
        const std::string mimeType = database().typeOfExtension(extension);
        P<CFileType> fileType = describe(mimeType, fromUtf8(extension));
        if (const int32_t perceivedType = perceivedTypeOf(database(), mimeType)) {
            fileType->setPerceivedType(perceivedType);
            // Records the position this type is about to take, because push_back follows below.
            m_groups[perceivedType].push_back(m_fileTypes.size());
        }
        m_fileTypes.push_back(fileType);
        if (callback && !callback->onFileType(fileType, argument)) return false;
    }
    // Groups are appended after all extensions, in GROUPS order. Application and document types
    // have no group entry.
    for (const Group& group : GROUPS) {
        P<CFileType> entry = createObject<CFileType>(__FILE__, __LINE__);
        entry->setDescription(localize(group.key, group.defaultText));
        entry->setPerceivedType(group.perceivedType);
        entry->setGroup(true);
        bool hasExtensions = false;
        for (std::size_t position : m_groups[group.perceivedType]) {
            // The recorded positions point only at types made by describe in the loop above.
            CFileType* member = cast<CFileType>(m_fileTypes[position].get());
            // While the group's index is below 1, each member's index replaces it. The first
            // member index of 1 or more therefore stays.
            if (entry->getSystemIconIndex() < 1) entry->setSystemIconIndex(member->getSystemIconIndex());
            for (P<IEnum> extensions = member->getExtensions(); extensions->hasMoreElements();) {
                entry->addExtension(String(cast<IString>(extensions->next().get())));
                hasExtensions = true;
            }
        }
        // A group whose members carry no extensions is left out, so the number of group entries
        // varies.
        if (!hasExtensions) continue;
        m_fileTypes.push_back(entry);
        if (callback && !callback->onFileType(entry, argument)) return false;
    }
    // Only a load that reaches the end marks the manager as loaded.
    m_loaded = true;
    return true;
}

} // namespace peru::win32
