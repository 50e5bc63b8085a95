// The system object's path conversions, file-name rules and rebasing of URIs
// between folders.

#include "peru/win32/CSystem.h"

#include "pathText.h"
#include "peru/CURI.h"
#include "peru/IPathes.h"
#include "peru/IURI.h"
#include "peru/createObject.h"
#include "validFileNames.h"

namespace peru::win32 {

namespace {

// A null, empty, relative or non-folder URI fails the test.
bool isAbsoluteFolder(const IURI* folder) {
    return folder && !folder->isEmpty() && !folder->isRelative() && folder->isFolder();
}

bool climbsUp(const String& path) {
    // The wrapping slashes let ".." match at either end or alone: "../a" becomes "/../a/".
    const std::u16string text = u"/" + toWide(path) + u"/";
    return text.find(u"/../") != std::u16string::npos;
}

// Builds a relative URI that has only a path and a fragment.
P<IURI> relativeURI(const String& path, const String& fragment) {
    return createObject<CURI>(__FILE__, __LINE__, String(null), path, String(null), String(null),
                              String(null), String(null), fragment);
}

String withoutLeadingSlash(const String& path) {
    return path->startsWithAt("/", 0) ? path.substring(1) : path;
}

} // namespace

String CSystem::uriToPath(const P<IURI>& uri, bool otherSchemesAsText) {
    return m_pathes->uriToPath(uri, otherSchemesAsText);
}

P<IURI> CSystem::pathToURI(const String& path) {
    return m_pathes->pathToURI(path);
}

bool CSystem::isRelativePath(const String& path) {
    return m_pathes->isRelativePath(path);
}

String CSystem::makeValidFileName(const String& name, const String& replacement) {
    return makeValidFileNameText(name, replacement);
}

String CSystem::makeValidPath(const String& path, const String& replacement, bool keepDriveColon) {
    return makeValidPathText(path, replacement, keepDriveColon);
}

P<IURI> CSystem::rebaseURI(const P<IURI>& uri, const P<IURI>& sourceFolder, const P<IURI>& targetFolder) {
    if (!uri || uri->isEmpty()) return nullptr;
    if (!uri->isRelative() && !isAbsoluteFolder(sourceFolder)) return nullptr;
    if (!isAbsoluteFolder(targetFolder)) return nullptr;

    P<IURI> result = uri->clone();
    // An absolute URI is made relative to the source folder. If it lies outside that folder it
    // stays absolute and gives null. A relative URI needs no source folder.
    if (!result->isRelative()) result->relativize(*sourceFolder);
    if (!result->isRelative()) return nullptr;
    // A ".." segment would place the item outside the target folder.
    if (climbsUp(result->getPath())) return nullptr;

    // False when there is no source folder, so a relative URI going into a "file" folder always
    // gets its path sanitized.
    const bool sameScheme = sourceFolder && sourceFolder->isScheme(targetFolder->getScheme());
    if (targetFolder->isScheme(String("file")) && !sameScheme) {
        const String safePath =
            makeValidPathText(withoutLeadingSlash(result->getPath()), String(null), false).replace("%", "_");
        result = relativeURI(safePath, String(null));
    }
    if ((targetFolder->isScheme(String("wpd")) || targetFolder->isScheme(String("wmd"))) &&
        targetFolder->hasFragment()) {
        // The target folder's fragment is carried onto the result, replacing any fragment it had.
        result = relativeURI(withoutLeadingSlash(result->getPath()), targetFolder->getFragment());
    }
    result->resolve(*targetFolder);
    return result;
}

} // namespace peru::win32
