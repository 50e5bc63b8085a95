/*
 * Turns URIs into path text for this machine. uriToPathText checks the scheme, sends a remote host
 * to its GVFS SMB mount through gvfsPathOf, and gives a "/C:/" path back in Windows form.
 * localPathOf builds on it and refuses texts holding a NUL or in Windows form. hasNulInPath checks
 * the decoded path on its own.
 */
#include "localPaths.h"

#include <cstdlib>
#include <sys/stat.h>

#include "../uriAlgorithms.h"
#include "pathText.h"

namespace peru::win32 {

namespace {

bool isAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isDirectory(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Remote hosts are reachable only where GVFS mounted the share; "//host/..."
// would name a local folder on Linux.
String gvfsPathOf(const String& host, const std::u16string& path) {
    // Mounts live under $XDG_RUNTIME_DIR/gvfs; an unset or empty variable gives "".
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    if (!runtimeDir || !*runtimeDir) return String("");
    // Without the dot segments a path cannot climb out of the share.
    const std::u16string clean = uri::removeDotSegments(path);
    // A relative path, or the lone "/", names no share.
    if (clean.size() < 2 || clean[0] != u'/') return String("");
    // Example: "/docs/a/b.txt" gives share "docs" and rest "/a/b.txt"; "/docs" gives share "docs"
    // and an empty rest.
    const size_t shareEnd = clean.find(u'/', 1);
    const std::u16string share = clean.substr(1, shareEnd == std::u16string::npos ? std::u16string::npos : shareEnd - 1);
    const std::u16string rest = shareEnd == std::u16string::npos ? std::u16string() : clean.substr(shareEnd);
    const std::string mount = std::string(runtimeDir) + "/gvfs/smb-share:server=" + toUtf8(host) +
                              ",share=" + toUtf8(fromWide(share));
    // A share that is not mounted gives "", the same as an unreachable host.
    if (!isDirectory(mount)) return String("");
    return fromUtf8(mount) + fromWide(rest);
}

} // namespace

bool isWindowsFormPath(const std::u16string& path) {
    // Either a UNC start "\\" or an ASCII letter followed by a colon.
    if (path.size() >= 2 && path[0] == u'\\' && path[1] == u'\\') return true;
    return path.size() >= 2 && path[1] == u':' && isAsciiLetter(path[0]);
}

String uriToPathText(const IURI* uri, bool otherSchemesAsText) {
    if (!uri || uri->isEmpty()) return String("");
    if (uri->hasScheme() && !uri->isScheme(String("file"))) {
        return otherSchemesAsText ? uri->toString() : String("");
    }
    const String host = uri->getHost();
    const std::optional<std::u16string> path = toWideText(uri->getPath());
    // An empty host, or "localhost" in any case, means this machine.
    if (!host->isEmpty() && !host->equalsIgnoreCase("localhost", 0, -1)) {
        return gvfsPathOf(host, path.value_or(std::u16string()));
    }
    // A path that toWideText cannot convert gives the null string, not "".
    if (!path) return String(null);
    // "/C:/x" is how a Windows path travels in a URI; give it back as written.
    const std::u16string& text = *path;
    // "/C:/x/y" becomes "C:\x\y", and "/C:" becomes "C:"; "/C:x" is left unchanged because its
    // fourth character is not "/".
    if (text.size() >= 3 && text[0] == u'/' && text[2] == u':' && isAsciiLetter(text[1]) &&
        (text.size() == 3 || text[3] == u'/')) {
        std::u16string windowsPath = text.substr(1);
        for (char16_t& c : windowsPath) {
            if (c == u'/') c = u'\\';
        }
        return fromWide(windowsPath);
    }
    // POSIX paths come back as getPath gives them.
    return uri->getPath();
}

bool hasNulInPath(const IURI* uri) {
    if (!uri || (uri->hasScheme() && !uri->isScheme(String("file")))) return false;
    const std::optional<std::u16string> path = toWideText(uri->getPath());
    // A path that cannot be converted counts as having no NUL.
    return path && path->find(u'\0') != std::u16string::npos;
}

std::string localPathOf(const IURI* uri) {
    const String text = uriToPathText(uri, false);
    if (text->isEmpty()) return std::string();
    const std::u16string wide = toWide(text);
    // A NUL would cut the name short and open another file.
    if (wide.find(u'\0') != std::u16string::npos) return std::string();
    // Such text is no file name here: the kernel would read "C:\x" as one relative name.
    if (isWindowsFormPath(wide)) return std::string();
    return toUtf8(text);
}

} // namespace peru::win32
