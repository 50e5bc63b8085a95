/*
 * Turns a library name in Windows form into the list of file names to try on Linux.
 * libraryFileCandidates splits the name into its folder and file name. A name that does not end in
 * ".dll" is tried as given; a bare name is first tried in the program folder. A ".dll" name is
 * swapped for the shared-object spellings from sharedObjectNames. programFolder reads the running
 * program's folder from /proc/self/exe.
 */
#include "peru/win32/libraryFileNames.h"

#include <climits>
#include <unistd.h>

namespace peru::win32 {

namespace {

bool endsWithDllExtension(const std::string& name) {
    static const char extension[] = ".dll";
    const size_t length = sizeof(extension) - 1;
    // "<=" means a bare ".dll", with no stem before it, does not count as a DLL name.
    if (name.size() <= length) return false;
    for (size_t i = 0; i < length; ++i) {
        char c = name[name.size() - length + i];
        // The test ignores ASCII case, so "X.DLL" and "x.Dll" both match.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != extension[i]) return false;
    }
    return true;
}

std::string asciiLower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The shared-object names of one library stem; Windows names ignore case, so
// the lower-case spelling our libraries use is tried too.
std::vector<std::string> sharedObjectNames(const std::string& stem) {
    std::vector<std::string> names{"lib" + stem + ".so", stem + ".so"};
    const std::string lower = asciiLower(stem);
    if (lower != stem) {
        names.push_back("lib" + lower + ".so");
        names.push_back(lower + ".so");
    }
    return names;
}

} // namespace

// Example: "Foo.dll" with program folder "/opt/p" gives "/opt/p/libFoo.so", "/opt/p/Foo.so",
// "/opt/p/libfoo.so", "/opt/p/foo.so", then "libFoo.so" and "libfoo.so".
std::vector<std::string> libraryFileCandidates(const std::string& name, const std::string& programFolder) {
    std::vector<std::string> candidates;
    if (name.empty()) return candidates;
    const size_t slash = name.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    const std::string fileName = name.substr(folder.size());
    const bool isPath = slash != std::string::npos;

    if (!endsWithDllExtension(fileName)) {
        if (!isPath && !programFolder.empty()) candidates.push_back(programFolder + "/" + fileName);
        candidates.push_back(name);
        return candidates;
    }
    // The 4 strips the ".dll" found by endsWithDllExtension.
    const std::vector<std::string> names = sharedObjectNames(fileName.substr(0, fileName.size() - 4));
    // A name with a folder stays in that folder: "lib/x.dll" gives "lib/libx.so" and "lib/x.so",
    // and the program folder is not used.
    if (isPath) {
        for (const std::string& file : names) candidates.push_back(folder + file);
        return candidates;
    }
    if (!programFolder.empty()) {
        for (const std::string& file : names) candidates.push_back(programFolder + "/" + file);
    }
    // Outside the program folder only the "lib" spellings are tried: names[0], then names[2],
    // which exists only when lower-casing changed the stem.
    candidates.push_back(names[0]);
    if (names.size() > 2) candidates.push_back(names[2]);
    return candidates;
}

std::string programFolder() {
    // readlink cuts the text silently at the buffer's end, so a result that fills the buffer
    // doubles it and tries again.
    std::string path(PATH_MAX, '\0');
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0) return std::string();
        if (static_cast<size_t>(length) < path.size()) {
            path.resize(static_cast<size_t>(length));
            break;
        }
        path.resize(path.size() * 2);
    }
    const size_t slash = path.rfind('/');
    // There is no folder when the path holds no slash or only the leading one.
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

} // namespace peru::win32
