// Arbitrary bytes as a path list file of a "-datacd" start: read as UTF-16
// text of either byte order; every entry must be a trimmed line without a
// NUL, and its engine URL must turn back into a path only in a safe form.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "vexcda/services/CPathnameListFile.h"
#include "vexcda/services/pathFunctions.h"
#include "vexcda/services/textConversion.h"

namespace {

// One file of the process, rewritten for each input.
const std::string& listPath() {
    static const std::string path = [] {
        std::string pattern = "/tmp/fuzz-pathname-list-XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) std::abort();
        ::close(fd);
        return pattern;
    }();
    return path;
}

bool isBlank(char16_t unit) { return unit == u' ' || unit == u'\t' || unit == u'\r' || unit == u'\n'; }

bool hasDotDotStep(const std::u16string& path) {
    return path == u".." || path.find(u"/../") != std::u16string::npos || path.rfind(u"../", 0) == 0 ||
           (path.size() >= 3 && path.compare(path.size() - 3, 3, u"/..") == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    FILE* file = std::fopen(listPath().c_str(), "wb");
    if (!file) std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    CPathnameListFile list;
    if (!list.Load(FromUtf8(listPath()))) std::abort();
    for (int i = 0; i < list.Count(); ++i) {
        const CString entryText = list.Entry(i);
        const std::u16string& entry = entryText.str();
        if (entry.empty() || entry.find(u'\0') != std::u16string::npos) std::abort();
        if (isBlank(entry.front()) || isBlank(entry.back())) std::abort();
        const CString path = EngineUrlToPath(entryText);
        if (path == entryText) continue;
        const std::u16string& converted = path.str();
        if (converted.empty() || converted[0] != u'/' || converted.find(u'\0') != std::u16string::npos ||
            hasDotDotStep(converted))
            std::abort();
    }
    return 0;
}
