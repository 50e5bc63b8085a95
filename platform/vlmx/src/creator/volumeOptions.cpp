/*
 * Turns a project's file-system names into the builder's volume option flags. Names found in
 * kNamedFlags are split: UDF revision flags go to udf, where only the first one is kept, and the
 * ISO 9660 levels, Romeo and Joliet are OR-ed into options. "UDF" and the two
 * "DiscTypeAppropriate" names are resolved through the category helpers. The rules after the loop
 * then settle a single UDF revision, fill in defaults and apply the Joliet rule. Names that match
 * nothing are ignored.
 */
#include "creator/volumeOptions.h"

#include <algorithm>

#include "disc_filesystems/iso/CISOVolume.h"

namespace vlmx::engine {
namespace {

constexpr int32_t kLevel1 = CISOVolume::kLevel1;
constexpr int32_t kLevel2 = CISOVolume::kLevel2;
constexpr int32_t kRomeo = CISOVolume::kRomeo;
constexpr int32_t kJoliet = CISOVolume::kJoliet;
constexpr int32_t kUdfBits = CISOVolume::kAnyUdf;
constexpr int32_t kDvdVideo = CISOVolume::kDvdVideo;
constexpr int32_t kUdf102 = 0x80;
constexpr int32_t kUdf250 = 0x800;
constexpr int32_t kBluRay = 2;

struct NamedFlag {
    const char* name;
    int32_t flag;
};

constexpr NamedFlag kNamedFlags[] = {
    {"ISO9660-Level 1", kLevel1}, {"ISO9660-Level 2", kLevel2}, {"Romeo", kRomeo},     {"Joliet", kJoliet},
    {"UDF 1.02", 0x80},           {"UDF 1.50", 0x100},          {"UDF 2.00", 0x200},   {"UDF 2.01", 0x400},
    {"UDF 2.50", 0x800},          {"UDF 2.60", 0x1000},
};

int32_t udfOfCategory(int32_t category) { return category == kBluRay ? kUdf250 : kUdf102; }

int32_t primaryOfCategory(int32_t category) { return category == kBluRay ? kUdf250 : kLevel2; }

// Blu-ray's secondary brings Level 2 as well as Joliet, so its Joliet never needs the Level 1 rule
// below.
int32_t secondaryOfCategory(int32_t category) { return category == kBluRay ? kLevel2 | kJoliet : kJoliet; }

}  // namespace

int32_t volumeOptionsOfNames(const std::vector<std::string>& names, int32_t category, bool videoFolder) {
    int32_t options = 0;
    int32_t udf = 0;
    bool anyUdf = false;
    for (const std::string& name : names) {
        const auto* named = std::find_if(std::begin(kNamedFlags), std::end(kNamedFlags),
                                         [&](const NamedFlag& entry) { return name == entry.name; });
        if (named != std::end(kNamedFlags)) {
            if (named->flag & kUdfBits)
                udf = udf ? udf : named->flag;
            else
                options |= named->flag;
        } else if (name == "UDF") {
            anyUdf = true;
        } else if (name == "DiscTypeAppropriate.Primary") {
            options |= primaryOfCategory(category);
        } else if (name == "DiscTypeAppropriate.Secondary") {
            options |= secondaryOfCategory(category);
        }
    }
    if (anyUdf && !udf)
        udf = udfOfCategory(category);
    // A disc-type name may have brought a UDF revision of its own.
    if (options & kUdfBits) {
        // An explicitly named revision still beats one a disc-type name added. Example: "UDF 1.02"
        // with "DiscTypeAppropriate.Primary" on Blu-ray gives udf 0x80, and options' 0x800 is
        // cleared.
        udf = udf ? udf : (options & kUdfBits);
        options &= ~kUdfBits;
    }
    options |= udf;
    if (!(options & (kLevel1 | kLevel2 | kRomeo | kJoliet | kUdfBits)))
        options |= primaryOfCategory(category) | secondaryOfCategory(category);
    if ((options & kJoliet) && !(options & (kLevel1 | kLevel2 | kRomeo)))
        options |= kLevel1;
    if (videoFolder)
        options |= kDvdVideo;
    return options;
}

}  // namespace vlmx::engine
