// The version-resource reader on arbitrary bytes: first as a whole PE image,
// then as a version resource queried along the paths the file information uses.

#include <cstddef>
#include <cstdint>
#include <string>

#include "peru/win32/versionResource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const peru::win32::ReadBytesAt read = [&bytes](uint64_t offset, size_t length, std::string &buffer) {
        if (offset > bytes.size() || length > bytes.size() - offset) return false;
        buffer = bytes.substr(static_cast<size_t>(offset), length);
        return true;
    };
    const std::optional<std::string> resource = peru::win32::findVersionResource(read);
    for (const std::string *subject : {&bytes, resource ? &*resource : nullptr}) {
        if (!subject) continue;
        peru::win32::queryVersionValue(*subject, u"\\");
        peru::win32::queryVersionValue(*subject, u"\\VarFileInfo\\Translation");
        peru::win32::queryVersionValue(*subject, u"\\StringFileInfo\\040904b0\\CompanyName");
    }
    return 0;
}
