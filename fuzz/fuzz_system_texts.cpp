// Feeds arbitrary text to the readers of the machine's own descriptions that
// other users can shape: /proc/<pid>/stat lines (a process names itself),
// mountinfo tables (mount points named after volume labels) and WQL texts
// built around such names. None may crash or read out of bounds.

#include <cstddef>
#include <cstdint>
#include <string>

#include "peru/win32/mountTable.h"
#include "peru/win32/processSnapshot.h"
#include "peru/win32/wqlQuery.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace peru::win32;
    if (size > 4096) return 0;
    const std::string text(reinterpret_cast<const char *>(data), size);
    (void)parseProcessStat(text);
    (void)parseMountInfo(text);
    (void)parseWqlQuery(text);
    const std::optional<WqlQuery> quoted = parseWqlQuery("SELECT A FROM B WHERE DeviceID = " + quoteWqlText(text));
    if (!quoted || quoted->conditionText != text) __builtin_trap();
    return 0;
}
