/*
 * Picks one name converter from the flag bits, taking the first match in a fixed order: any UDF
 * revision, then restricted Joliet, Joliet, Level 1, Level 2 and Romeo. No match gives null, and
 * so does a failed nothrow allocation.
 */
#include "disc_filesystems/project/standardNameConverter.h"

#include <new>

#include "disc_filesystems/iso/CISOJolietNameConverter.h"
#include "disc_filesystems/iso/CISOLevel1NameConverter.h"
#include "disc_filesystems/iso/CISOLevel2NameConverter.h"
#include "disc_filesystems/iso/CISORomeoNameConverter.h"
#include "disc_filesystems/iso/CUDFNameConverter.h"

using namespace vlmx;

namespace {

constexpr int32_t kLevel1 = 0x1;
constexpr int32_t kLevel2 = 0x2;
constexpr int32_t kRomeo = 0x4;
constexpr int32_t kJoliet = 0x8;
constexpr int32_t kRestrictedJoliet = 0x10;
constexpr int32_t kUdfRevisions = 0x1F80;

}  // namespace

INameConverter* createStandardNameConverter(IManager* manager, int32_t flags) {
    // Checked first, so 0x209 (UDF 2.00 with Joliet and Level 1) still gets the UDF converter.
    if (flags & kUdfRevisions)
        return new (std::nothrow) CUDFNameConverter(manager);
    // Restricted Joliet is checked before plain Joliet, so 0x18 passes 1 to the Joliet converter.
    if (flags & kRestrictedJoliet)
        return new (std::nothrow) CISOJolietNameConverter(manager, 1);
    if (flags & kJoliet)
        return new (std::nothrow) CISOJolietNameConverter(manager, 0);
    if (flags & kLevel1)
        return new (std::nothrow) CISOLevel1NameConverter(manager);
    if (flags & kLevel2)
        return new (std::nothrow) CISOLevel2NameConverter(manager);
    if (flags & kRomeo)
        return new (std::nothrow) CISORomeoNameConverter(manager);
    return nullptr;
}
