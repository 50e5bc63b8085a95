/*
 * Answers questions about a disc medium given its numeric code: its name, its class, whether it is
 * read-only, overwritable or recordable, its capacity, and its class's 1x rate. Every query goes
 * through findMediumKind, which indexes the fixed kKinds table. Each query gives a fixed fallback
 * for a code outside the table: null, "UNKNOWN", -1, false or 0.
 */
#include "disc_filesystems/engine/mediumKinds.h"

#include <array>
#include <cstddef>

#include "disc_filesystems/engine/builderManager.h"
#include "vlmx/IManager.h"

namespace {

// Capacities in 2048-byte blocks: CDs of 74 and 80 minutes; single-layer and
// double-layer DVDs as the formats define them (DVD-R and DVD+R differ by a
// few blocks); Blu-ray discs of 25, 50, 100 and 128 GB; HD DVDs of 15 and
// 30 GB.
constexpr std::array<int64_t, 2> kCd = {333000, 360000};
// Each capacity list is in ascending order, which getMediumCapacity relies on.
constexpr std::array<int64_t, 2> kDvdRom = {2298496, 4171712};
constexpr std::array<int64_t, 1> kDvdRam = {2236704};
constexpr std::array<int64_t, 1> kDvdMinus = {2298496};
constexpr std::array<int64_t, 1> kDvdPlus = {2295104};
constexpr std::array<int64_t, 1> kDvdPlusDl = {4173824};
constexpr std::array<int64_t, 1> kDvdMinusDl = {4171712};
constexpr std::array<int64_t, 4> kBd = {12219392, 24438784, 48878592, 62500864};
constexpr std::array<int64_t, 3> kBdRe = {12219392, 24438784, 48878592};
constexpr std::array<int64_t, 2> kHdDvd = {7324218, 14648437};
constexpr std::array<int64_t, 1> kHdDvdRw = {7324218};

//                                  code  name             class  ro     over   rec    final  erase  prim  capacities
constexpr std::array<MediumKind, 20> kKinds = {{
    {0, "CD-ROM", 0, true, false, false, false, false, 0, kCd},
    {1, "CD-R", 0, false, false, true, true, false, 1, kCd},
    {2, "CD-RW", 0, false, true, true, true, true, 2, kCd},
    {3, "DVD-ROM", 1, true, false, false, false, false, 3, kDvdRom},
    {4, "DVD-RAM", 1, false, true, true, false, true, 4, kDvdRam},
    {5, "DVD-R", 1, false, false, true, true, false, 5, kDvdMinus},
    {6, "DVD+R", 1, false, false, true, true, false, 6, kDvdPlus},
    {7, "DVD-RW", 1, false, true, true, true, true, 7, kDvdMinus},
    {8, "DVD+RW", 1, false, true, true, false, true, 8, kDvdPlus},
    {9, "DVD+R DL", 1, false, false, true, true, false, 9, kDvdPlusDl},
    {10, "DVD-RW (RO)", 1, false, true, true, false, true, 7, kDvdMinus},
    {11, "DVD-R DL", 1, false, false, true, true, false, 11, kDvdMinusDl},
    {12, "DVD-R DL (LJ)", 1, false, false, false, false, false, 11, kDvdMinusDl},
    {13, "BD-ROM", 2, true, false, false, false, false, 13, kBd},
    {14, "BD-R", 2, false, false, true, true, false, 14, kBd},
    {15, "BD-R (RR)", 2, false, true, false, false, false, 14, kBd},
    {16, "BD-RE", 2, false, true, true, false, true, 16, kBdRe},
    {17, "HDDVD-ROM", 3, true, false, false, false, false, 17, kHdDvd},
    {18, "HDDVD-R", 3, false, false, true, true, false, 18, kHdDvd},
    {19, "HDDVD-RW", 3, false, true, true, false, true, 19, kHdDvdRw},
}};

constexpr std::array<const char*, 4> kClassNames = {"CD", "DVD", "BD", "HDDVD"};

}  // namespace

// Each entry's code equals its index in kKinds, so after the range check the code indexes the
// table directly. Entries 10, 12 and 15 carry another code (7, 11 or 14) in their prim column.
const MediumKind* findMediumKind(int32_t code) {
    if (code < 0 || code >= static_cast<int32_t>(kKinds.size()))
        return nullptr;
    return &kKinds[static_cast<size_t>(code)];
}

const char* getMediumNameText(int32_t code) {
    const MediumKind* kind = findMediumKind(code);
    return kind ? kind->name : "UNKNOWN";
}

// Returns null when no manager is registered. Otherwise it returns the string the manager creates,
// and releases the manager reference from getBuilderManager once the string is made.
vlmx::IString* getMediumName(int32_t code) {
    vlmx::IManager* manager = vlmx::getBuilderManager();
    if (!manager)
        return nullptr;
    vlmx::IString* name = manager->createString(getMediumNameText(code), -1);
    manager->Release();
    return name;
}

// -1 marks an unknown code; getMediumClassName and getOneXRate both accept it.
int32_t getMediumClass(int32_t code) {
    const MediumKind* kind = findMediumKind(code);
    return kind ? kind->mediumClass : -1;
}

const char* getMediumClassName(int32_t mediumClass) {
    if (mediumClass < 0 || mediumClass >= static_cast<int32_t>(kClassNames.size()))
        return "UNKNOWN";
    return kClassNames[static_cast<size_t>(mediumClass)];
}

bool isReadOnlyMedium(int32_t code) {
    const MediumKind* kind = findMediumKind(code);
    return kind && kind->readOnly;
}

bool isOverwritableMedium(int32_t code) {
    const MediumKind* kind = findMediumKind(code);
    return kind && kind->overwritable;
}

bool isRecordableMedium(int32_t code) {
    const MediumKind* kind = findMediumKind(code);
    return kind && kind->recordable;
}

// Classes 1 and 3 share a rate; class 0, -1 and any other value get the class-0 rate.
double getOneXRate(int32_t mediumClass) {
    switch (mediumClass) {
    case 1:
    case 3:
        return 1385.0;
    case 2:
        return 4496.0;
    default:
        return 176.0;
    }
}

// Picks the largest listed capacity that is not above blocks, or the smallest one when none fits
// or blocks is negative. For BD-R, 30000000 blocks gives 24438784 and 1000 blocks gives 12219392.
int64_t getMediumCapacity(int32_t code, int64_t blocks) {
    const MediumKind* kind = findMediumKind(code);
    if (!kind)
        return 0;
    if (blocks < 0)
        return kind->capacities.front();
    int64_t capacity = kind->capacities.front();
    for (int64_t candidate : kind->capacities) {
        if (candidate <= blocks)
            capacity = candidate;
    }
    return capacity;
}
