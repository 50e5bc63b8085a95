#include "disc_filesystems/engine/mediumKinds.h"

#include <array>
#include <cstddef>

#include "disc_filesystems/engine/builderManager.h"
#include "vlmx/IManager.h"

namespace {

constexpr std::array<const char*, 20> kNames = {
    "CD-ROM",  "CD-R",        "CD-RW",    "DVD-ROM",       "DVD-RAM", "DVD-R", "DVD+R",
    "DVD-RW",  "DVD+RW",      "DVD+R DL", "DVD-RW (RO)",   "DVD-R DL", "DVD-R DL (LJ)",
    "BD-ROM",  "BD-R",        "BD-R (RR)", "BD-RE",        "HDDVD-ROM", "HDDVD-R", "HDDVD-RW",
};

bool isKnown(int32_t code) {
    return code >= 0 && code < static_cast<int32_t>(kNames.size());
}

}  // namespace

const char* getMediumNameText(int32_t code) {
    return isKnown(code) ? kNames[static_cast<size_t>(code)] : "UNKNOWN";
}

vlmx::IString* getMediumName(int32_t code) {
    vlmx::IManager* manager = vlmx::getBuilderManager();
    if (!manager)
        return nullptr;
    vlmx::IString* name = manager->createString(getMediumNameText(code), -1);
    manager->Release();
    return name;
}

int32_t getMediumClass(int32_t code) {
    if (code >= 0 && code <= 2)
        return 0;
    if (code >= 3 && code <= 12)
        return 1;
    if (code >= 13 && code <= 16)
        return 2;
    if (code >= 17 && code <= 19)
        return 3;
    return -1;
}

bool isReadOnlyMedium(int32_t code) {
    return code == 0 || code == 3 || code == 13 || code == 17;
}

bool isOverwritableMedium(int32_t code) {
    switch (code) {
    case 2: case 4: case 7: case 8: case 10: case 15: case 16: case 19:
        return true;
    default:
        return false;
    }
}

bool isRecordableMedium(int32_t code) {
    return code == 1 || code == 2 || (code >= 4 && code <= 11) || code == 14 || code == 16 || code == 18 ||
           code == 19;
}
