// Feeds arbitrary text as the files of a desktop MIME database (globs, aliases,
// parent types, icon names and one type description) and asks the file-type
// manager for single types and for the whole list.

#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "peru/CException.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"
#include "peru/win32/CFileTypesManager.h"

namespace {

const std::string& databaseFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/fuzz-mime-XXXXXX";
        const std::string root = mkdtemp(pattern) ? pattern : "/tmp";
        std::filesystem::create_directories(root + "/mime/audio");
        setenv("XDG_DATA_DIRS", root.c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/none").c_str(), 1);
        return root + "/mime/";
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace peru;
    if (size > 8192) return 0;
    // Parts separated by NUL bytes, one per file.
    const char* const files[] = {"globs2", "aliases", "subclasses", "icons", "generic-icons", "audio/mpeg.xml"};
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t begin = 0;
    for (const char* file : files) {
        const std::size_t end = std::min(input.find('\0', begin), input.size());
        std::ofstream(databaseFolder() + file, std::ios::binary) << input.substr(begin, end - begin);
        begin = std::min(end + 1, input.size());
    }
    P<win32::CFileTypesManager> manager = createObject<win32::CFileTypesManager>(__FILE__, __LINE__);
    try {
        (void)manager->getFileType(".mp3");
        (void)manager->getFileType(".C");
        (void)manager->enumerateFileTypes(nullptr, 0);
    } catch (const CException&) {
    }
    return 0;
}
