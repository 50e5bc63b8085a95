/*
 * Resolves a shortcut path to the absolute local path it leads to. realpath resolves a symbolic
 * link in full. A regular .desktop file of bounded size is read whole, and desktopLinkURL picks
 * out its Link URL. Only a file: URL that localPathOf turns into an absolute path counts, and
 * every other outcome, including a parse error, is nullopt.
 */
#include "shellLinks.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "localPaths.h"
#include "peru/CError.h"
#include "peru/CURI.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"

namespace peru::win32 {

namespace {

// Big enough for any link file worth reading; a larger one is no link.
constexpr std::streamsize MAX_DESKTOP_FILE = 64 * 1024;

std::string trimmed(const std::string& text) {
    const size_t start = text.find_first_not_of(" \t\r");
    if (start == std::string::npos) return "";
    // Blanks, tabs and carriage returns are cut from both ends, so CRLF files and indented keys
    // read the same.
    return text.substr(start, text.find_last_not_of(" \t\r") - start + 1);
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

std::optional<std::string> desktopLinkURL(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    bool inEntry = false;
    bool isLink = false;
    std::optional<std::string> url;
    while (std::getline(in, line)) {
        line = trimmed(line);
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            // Each group header switches keys on or off, and only lines under [Desktop Entry]
            // count, so a URL in a later [Desktop Action x] group is ignored.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry) continue;
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = trimmed(line.substr(0, equals));
        const std::string value = trimmed(line.substr(equals + 1));
        // A key that appears again overrides its earlier value, and Type and URL may come in
        // either order.
        if (key == "Type") isLink = value == "Link";
        if (key == "URL") url = value;
    }
    if (!isLink || !url || url->empty()) return std::nullopt;
    return url;
}

std::optional<std::string> shellLinkTarget(const std::string& path) {
    // Trailing slashes are dropped, keeping a lone "/", so lstat looks at the link itself rather
    // than following it as a folder.
    std::string linkPath = path;
    while (linkPath.size() > 1 && linkPath.back() == '/') linkPath.pop_back();
    struct stat info {};
    if (lstat(linkPath.c_str(), &info) != 0) return std::nullopt;
    if (S_ISLNK(info.st_mode)) {
        char resolved[PATH_MAX];
        // realpath follows the whole chain, so a dangling link or a loop fails here.
        if (!realpath(linkPath.c_str(), resolved)) return std::nullopt;
        return std::string(resolved);
    }
    // Other file kinds, other endings and files over 64 KiB are not shortcuts.
    if (!S_ISREG(info.st_mode) || !endsWith(linkPath, ".desktop") || info.st_size > MAX_DESKTOP_FILE)
        return std::nullopt;
    std::ifstream file(linkPath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    const std::optional<std::string> url = desktopLinkURL(text.str());
    // The scheme test is case-sensitive and needs the exact prefix "file:".
    if (!url || url->compare(0, 5, "file:") != 0) return std::nullopt;
    std::string target;
    try {
        const P<IURI> uri = createObject<CURI>(__FILE__, __LINE__, stringFromUTF8(url->c_str()));
        target = localPathOf(uri.get());
    } catch (const CError&) {
        return std::nullopt;
    }
    if (target.empty() || target[0] != '/') return std::nullopt;
    return target;
}

} // namespace peru::win32
