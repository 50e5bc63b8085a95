/*
 * Converts between local path text and URIs, and answers path questions for this platform.
 * pathToURI sends UNC and Windows-form paths through windowsPathToURI, turns rooted paths into
 * file URIs with an empty host, and turns the rest into schemeless relative URIs, all built by
 * makeURI. isSameOrInside compares the dot-resolved raw paths of two parsed URIs. The environment
 * helpers expand %NAME% references and fold known home and XDG folders back into such references.
 */
#include "peru/win32/CPathes.h"

#include <cstdlib>
#include <sys/stat.h>

#include "../uriAlgorithms.h"
#include "localPaths.h"
#include "pathText.h"
#include "peru/CURI.h"
#include "peru/createObject.h"

namespace peru {

// Fills the caller's slot with a new CPathes and returns that same slot.
template <>
P<IPathes>& createGlobalObject<IPathes>(P<IPathes>& object) {
    object = createObject<win32::CPathes>("CGlobalObjFactory", 56);
    return object;
}

} // namespace peru

namespace peru::win32 {

namespace {

// A null path pointer leaves the URI path null, and every part after the host is passed as null.
P<IURI> makeURI(const String& scheme, const std::u16string* path, const String& host) {
    return createObject<CURI>(__FILE__, __LINE__, scheme, path ? fromWide(*path) : String(null),
                              host, String(null), String(null), String(null), String(null));
}

// The Windows conversion: long-path and UNC prefixes, "\" to "/", a host from
// "//host/...", a drive path under "/".
P<IURI> windowsPathToURI(std::u16string text) {
    // Example: \\?\UNC\srv\share\f loses its four-character prefix and becomes \\srv\share\f, then
    // //srv/share/f after slash conversion, and yields host srv with path /share/f.
    if (text.rfind(u"\\\\?\\", 0) == 0) {
        text.erase(0, 4);
        if (text.rfind(u"UNC\\", 0) == 0) text.replace(0, 4, u"\\\\");
    }
    for (char16_t& c : text) {
        if (c == u'\\') c = u'/';
    }
    if (text.rfind(u"//", 0) == 0) {
        const size_t slash = text.find(u'/', 2);
        // A bare //host with no further slash gives a file URI with that host and no path.
        if (slash == std::u16string::npos) return makeURI(String("file"), nullptr, fromWide(text.substr(2)));
        const std::u16string path = text.substr(slash);
        return makeURI(String("file"), &path, fromWide(text.substr(2, slash - 2)));
    }
    // C:\dir\f has become C:/dir/f by this point, and is stored as path /C:/dir/f with an empty
    // host.
    if (text.size() >= 2 && text[1] == u':') {
        const std::u16string path = u"/" + text;
        return makeURI(String("file"), &path, String(""));
    }
    return makeURI(String(null), &text, String(null));
}

std::u16string rawPathOf(const CURI& uri) {
    return uri::removeDotSegments(toWide(uri.getRawPath()));
}

bool startsWith(const String& text, const String& prefix, bool ignoreCase) {
    return ignoreCase ? text->startsWithAtIgnoreCase(prefix, 0) : text->startsWithAt(prefix, 0);
}

bool isInvalidNameChar(char16_t c) {
    return std::u16string_view(u"\"*/:<>?\\|").find(c) != std::u16string_view::npos;
}

std::string environmentValue(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value ? std::string(value) : std::string();
}

} // namespace

CPathes::CPathes() = default;

String CPathes::uriToPath(const IURI* uri, bool otherSchemesAsText) const {
    return uriToPathText(uri, otherSchemesAsText);
}

P<IURI> CPathes::pathToURI(const String& path) const {
    // A null path gives an empty URI rather than a relative one.
    if (path->isNull()) return createObject<CURI>(__FILE__, __LINE__);
    const std::u16string text = toWide(path);
    if (text.rfind(u"\\\\", 0) == 0 || isWindowsFormPath(text)) return windowsPathToURI(text);
    if (text.rfind(u"/", 0) == 0) return makeURI(String("file"), &text, String(""));
    return makeURI(String(null), &text, String(null));
}

// A path counts as absolute only if it starts with / or if isWindowsFormPath accepts it.
bool CPathes::isRelativePath(const String& path) const {
    const std::u16string text = toWide(path);
    if (text.rfind(u"/", 0) == 0) return false;
    return !isWindowsFormPath(text);
}

String CPathes::getPathSeparator() const {
    return String("/");
}

bool CPathes::fileExists(const IURI* uri) const {
    // An empty result from localPathOf means no file. A path that stat resolves to a folder also
    // reports false.
    const std::string path = localPathOf(uri);
    if (path.empty()) return false;
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// Each reserved character is appended to invalidCharacters, after any text already there, and
// repeats are listed again. Starting empty, a:b:c gives ":, :". The result is false when at least
// one reserved character was found.
bool CPathes::isValidFileName(const String& name, String& invalidCharacters) const {
    bool valid = true;
    for (char16_t c : toWide(name)) {
        if (!isInvalidNameChar(c)) continue;
        valid = false;
        if (!invalidCharacters->isEmpty()) invalidCharacters += ", ";
        invalidCharacters += fromWide(std::u16string(1, c));
    }
    return valid;
}

bool CPathes::isSameOrInside(const String& uriText, const String& otherUriText) const {
    CURI inner(uriText);
    CURI outer(otherUriText);
    inner.setQuery(null);
    outer.setQuery(null);
    // Both URIs need a scheme, and the same scheme, for one to be inside the other.
    if (!inner.hasScheme() || !outer.hasScheme()) return false;
    if (!(inner.getScheme() == outer.getScheme())) return false;
    // Letter case tells names apart on Linux disks.
    const bool ignoreCase = !inner.isScheme(String("file"));
    // Dot segments are resolved first, so "/a/b/../../etc" is not inside "/a/b/".
    const String innerPath = fromWide(rawPathOf(inner));
    const String outerPath = fromWide(rawPathOf(outer));
    // A folder matches any URI whose path starts with its own path. Any other URI matches only an
    // equal path.
    if (outer.isFolder()) return startsWith(innerPath, outerPath, ignoreCase);
    return ignoreCase ? innerPath->equalsIgnoreCase(outerPath, 0, -1) : innerPath == outerPath;
}

// Replaces each %NAME% pair with the variable's value. An unknown or empty name, as in %%, is kept
// with its percent signs, and scanning resumes after the closing percent. A lone trailing % is
// copied as is. With HOME=/home/u, %HOME%/x gives /home/u/x.
String CPathes::expandEnvironmentStrings(const String& text) const {
    const std::string source = toUtf8(text);
    std::string result;
    size_t at = 0;
    while (at < source.size()) {
        const size_t open = source.find('%', at);
        const size_t close = open == std::string::npos ? std::string::npos : source.find('%', open + 1);
        if (close == std::string::npos) {
            result.append(source, at, std::string::npos);
            break;
        }
        result.append(source, at, open - at);
        const std::string name = source.substr(open + 1, close - open - 1);
        const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
        if (value) {
            result += value;
        } else {
            result.append(source, open, close - open + 1);
        }
        at = close + 1;
    }
    return fromUtf8(result);
}

// Trims trailing slashes from each value, then picks the longest absolute folder that prefixes the
// path up to a / or the path's end; on equal length the earlier name wins. With HOME=/home/u and
// XDG_CONFIG_HOME=/home/u/.config, /home/u/.config/app becomes %XDG_CONFIG_HOME%/app, while
// /home/user2 matches neither and comes back unchanged.
String CPathes::unexpandEnvironmentStrings(const String& text) const {
    static const char* const NAMES[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                        "XDG_STATE_HOME", "XDG_RUNTIME_DIR"};
    const std::string path = toUtf8(text);
    std::string bestName;
    size_t bestLength = 0;
    for (const char* name : NAMES) {
        std::string folder = environmentValue(name);
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        if (folder.size() < 2 || folder[0] != '/' || folder.size() <= bestLength) continue;
        if (path.compare(0, folder.size(), folder) != 0) continue;
        if (path.size() > folder.size() && path[folder.size()] != '/') continue;
        bestName = name;
        bestLength = folder.size();
    }
    if (bestLength == 0) return text;
    return fromUtf8("%" + bestName + "%" + path.substr(bestLength));
}

} // namespace peru::win32
