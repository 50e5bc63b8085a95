// The disc types 0-19, answered from the builder's medium table.

#include <algorithm>
#include <cstring>

#include "core/CEngineString.h"
#include "disc_filesystems/engine/mediumKinds.h"
#include "exports/exportSupport.h"
#include "vlmx/IString.h"

using namespace vlmx;
using namespace vlmx::engine;

namespace {

// The row of a type; an unknown type sets the last result "invalid
// argument".
const MediumKind* kindOf(int32_t type) {
    const MediumKind* kind = findMediumKind(type);
    if (!kind)
        refuseArgument();
    return kind;
}

bool hasAbility(int32_t type, bool MediumKind::*ability) {
    // The pointer to member picks which ability is read. An unknown type answers false, with the
    // last result already set by kindOf.
    const MediumKind* kind = kindOf(type);
    return kind && kind->*ability;
}

}  // namespace

VLMX_EXPORT bool VLMX_IsDiscTypeWriteable(int32_t type) {
    return hasAbility(type, &MediumKind::recordable);
}

VLMX_EXPORT bool VLMX_IsDiscTypeRewriteable(int32_t type) {
    return hasAbility(type, &MediumKind::overwritable);
}

VLMX_EXPORT bool VLMX_IsDiscTypeEraseable(int32_t type) {
    return hasAbility(type, &MediumKind::erasable);
}

VLMX_EXPORT bool VLMX_CanDiscTypeBeFinalized(int32_t type) {
    return hasAbility(type, &MediumKind::finalizable);
}

VLMX_EXPORT int32_t VLMX_GetDiscTypeCategory(int32_t type) {
    const MediumKind* kind = kindOf(type);
    return kind ? kind->mediumClass : -1;
}

VLMX_EXPORT int64_t VLMX_GetMaximumDiscCapacity(int32_t type, int64_t blocks) {
    // An unknown type answers 0; a known one gets the medium capacity for the given block count.
    return kindOf(type) ? getMediumCapacity(type, blocks) : 0;
}

VLMX_EXPORT double VLMX_KBSSpeedToXSpeed(double kilobytesPerSecond, int32_t type) {
    // The type is not checked here; the rate in kilobytes per second is divided by its class's
    // one-x rate.
    return kilobytesPerSecond / getOneXRate(getMediumClass(type));
}

VLMX_EXPORT int32_t VLMX_GetIntFromDiscType(IString* name) {
    // A null name sets "invalid argument" and answers -1.
    if (!name)
        return static_cast<void>(refuseArgument()), -1;
    // Scans the types from 0 until findMediumKind gives null, and answers the first exact,
    // case-sensitive name match. An unknown name answers -1 without setting the last result.
    for (int32_t type = 0; const MediumKind* kind = findMediumKind(type); ++type) {
        if (std::strcmp(kind->name, name->getText()) == 0)
            return type;
    }
    return -1;
}

VLMX_EXPORT int32_t VLMX_GetIntFromDiscTypeCategory(IString* name) {
    if (!name)
        return static_cast<void>(refuseArgument()), -1;
    // Only categories 0 to 3 are compared; an unknown name answers -1.
    for (int32_t category = 0; category < 4; ++category) {
        if (std::strcmp(getMediumClassName(category), name->getText()) == 0)
            return category;
    }
    return -1;
}

VLMX_EXPORT IString* VLMX_GetStringFromDiscType(int32_t type) {
    // guarded turns a memory failure into a null answer.
    return guarded<IString*>([&]() -> IString* { return CEngineString::fromText(getMediumNameText(type), -1); });
}

VLMX_EXPORT int32_t VLMX_GetPrimaryDiscType(int32_t type) {
    const MediumKind* kind = kindOf(type);
    return kind ? kind->primaryCode : -1;
}

VLMX_EXPORT int32_t VLMX_EnumDiscCapacities(int32_t type, int64_t* capacities, int32_t maxCount) {
    const MediumKind* kind = kindOf(type);
    if (!kind)
        return 0;
    const auto count = static_cast<int32_t>(kind->capacities.size());
    // The full count is answered even when fewer are copied, so a caller can pass null to learn
    // the size. Example: five capacities with maxCount 2 copies two and answers 5.
    if (capacities && maxCount > 0)
        std::copy_n(kind->capacities.begin(), std::min(count, maxCount), capacities);
    return count;
}
