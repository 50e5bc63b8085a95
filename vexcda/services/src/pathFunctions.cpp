/*
 * Converts between file-system paths and file URLs through the peru path service, and answers
 * small path questions: existence, extension, special folders and the program's own folder. A
 * relative path given to EnginePathToUrl is placed inside the documents folder. EngineUrlToPath
 * returns the original URL whenever the decoded path is not absolute, contains a NUL or a ".."
 * step, or has a different number of names than the raw URL path. Callers therefore get either a
 * checked path or the text they passed in.
 */
#include "vexcda/services/pathFunctions.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "peru/CURI.h"
#include "peru/IPathes.h"
#include "peru/ISystem.h"
#include "peru/cast.h"
#include "peru/createObject.h"
#include "peru/getGlobalObject.h"
#include "peru/win32/IWin32System.h"
#include "peru/win32/specialFolderIds.h"
#include "vexcda/services/textConversion.h"

namespace {

// A scheme must start with a letter, followed by letters, digits, '+', '-' or '.'.
bool isSchemeChar(char16_t c, bool first) {
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) return true;
    if (first) return false;
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
}

// A scheme of two or more characters before the first ":" (one letter
// would be a drive letter).
bool hasUrlScheme(const CString& text) {
    const int colon = text.Find(u':');
    // A colon at index 1 ("c:x") or no colon at all (-1) fails this test, so drive-letter text is
    // not treated as a URL.
    if (colon < 2) return false;
    for (int i = 0; i < colon; ++i) {
        if (!isSchemeChar(text[i], i == 0)) return false;
    }
    return true;
}

CString pathToUrlText(const CString& path) {
    const peru::P<peru::IURI> uri = peru::getGlobalObject<peru::IPathes>()->pathToURI(ToPeruString(path));
    // A failed conversion gives an empty string, not the input.
    if (!uri) return CString();
    return FromPeruString(uri->toString());
}

// The path's names, split at "/".
int countNames(const std::u16string& text) {
    // Counts separators plus one, so "/a/b" gives 3 because the empty name before the first "/" is
    // included. Only comparisons between two such counts matter.
    int count = 1;
    for (char16_t c : text) count += c == u'/';
    return count;
}

bool hasDotDotStep(const std::u16string& path) {
    size_t start = 0;
    // Using <= also checks the name after the last "/". For "/a/..", the loop sees "" at 0, "a" at
    // 1, then ".." at 4, where end becomes 5.
    while (start <= path.size()) {
        size_t end = path.find(u'/', start);
        if (end == std::u16string::npos) end = path.size();
        if (path.compare(start, end - start, u"..") == 0) return true;
        start = end + 1;
    }
    return false;
}

} // namespace

CString EnginePathToUrl(const CString& path) {
    // Empty text, and text that already has a scheme, come back unchanged.
    if (path.IsEmpty() || hasUrlScheme(path)) return path;
    if (path[0] == u'/') return pathToUrlText(path);
    // The documents folder is requested with a trailing "/", so the relative path is appended
    // directly.
    const CString documents = GetSpecialFolderPath(peru::win32::CSIDL_PERSONAL, false);
    if (documents.IsEmpty()) return path;
    return pathToUrlText(documents + path);
}

CString EngineUrlToPath(const CString& url) {
    if (url.Left(5).CompareNoCase(u"file:") != 0) return url;
    const peru::P<peru::CURI> uri = peru::createObject<peru::CURI>(__FILE__, __LINE__, ToPeruString(url));
    const CString path = FromPeruString(peru::getGlobalObject<peru::IPathes>()->uriToPath(uri.get(), false));
    if (path.IsEmpty() || path[0] != u'/') return url;
    const std::u16string& text = path.str();
    // Percent escapes such as "%00" and "%2e%2e" decode to a NUL or a ".." step, and either one
    // keeps the URL as it was.
    if (text.find(u'\0') != std::u16string::npos || hasDotDotStep(text)) return url;
    const CString rawPath = FromPeruString(uri->getRawPath());
    if (countNames(text) != countNames(rawPath.str())) return url;
    return path;
}

// A path is any non-empty text without a scheme of two or more characters, so relative text and
// "c:x" both count as paths.
bool IsFileSystemPath(const CString& text) { return !text.IsEmpty() && !hasUrlScheme(text); }

CString PathToFileUrl(const CString& path) {
    // Only absolute paths are converted; anything else is returned as given.
    if (path.IsEmpty() || path[0] != u'/') return path;
    return pathToUrlText(path);
}

bool PathExists(const CString& path) {
    if (path.IsEmpty()) return false;
    // stat follows symbolic links, so a dangling link counts as missing.
    struct stat info {};
    return ::stat(ToUtf8(path).c_str(), &info) == 0;
}

CString GetFileExtension(const CString& path) {
    const int dot = path.ReverseFind(u'.');
    // A dot before the last "/" belongs to a folder name, so "/a.d/b" gives empty. The result
    // keeps the dot: "b." gives "." and ".hidden" gives ".hidden".
    if (dot < 0 || dot < path.ReverseFind(u'/')) return CString();
    return path.Mid(dot);
}

CString GetSpecialFolderPath(int32_t csidl, bool dropTrailingSeparator) {
    auto* system = peru::tryCast<peru::win32::IWin32System>(peru::getGlobalObject<peru::ISystem>().get());
    if (!system) return CString();
    // As the shell's path function does, the desktop's path is the desktop folder's.
    const int32_t folder = (csidl & ~peru::win32::CSIDL_FLAG_MASK) == peru::win32::CSIDL_DESKTOP
                               ? peru::win32::CSIDL_DESKTOPDIRECTORY
                               : csidl;
    const peru::P<peru::IURI> uri = system->getSpecialFolderURI(folder);
    if (!uri) return CString();
    CString path = FromPeruString(peru::getGlobalObject<peru::IPathes>()->uriToPath(uri.get(), false));
    if (path.IsEmpty()) return path;
    // Trailing slashes are trimmed so exactly one can be added back. The root "/" trims to empty
    // and comes back as "/", or as empty when the separator is dropped.
    path.TrimRight(u"/");
    if (path.IsEmpty()) return dropTrailingSeparator ? path : CString(u"/");
    return dropTrailingSeparator ? path : path + u'/';
}

CString GetProgramFolderPath() {
    char buffer[PATH_MAX];
    // One byte is held back from readlink, and the string is built from the returned length
    // because readlink writes no terminator. A failed read gives "./".
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return CString(u"./");
    const std::string executable(buffer, static_cast<size_t>(length));
    return FromUtf8(executable.substr(0, executable.rfind('/') + 1));
}
