/*
 * Chains several const enums into one. The parts are managed by TMultiEnumBase; nextConst reads
 * from whatever part currentPart selects.
 */
#include "peru/CConstMultiEnum.h"

#include "peru/createObject.h"

namespace peru {

P<CConstMultiEnum> CConstMultiEnum::create(const char* sourceFile, int sourceLine) {
    return createObject<CConstMultiEnum>(sourceFile, sourceLine);
}

CConstMultiEnum::CConstMultiEnum() : TMultiEnumBase<IConstEnum>("CConstMultiEnum") {}

CConstMultiEnum::~CConstMultiEnum() = default;

void CConstMultiEnum::addEnum(const P<IConstEnum>& part) {
    // Parts can only be added before enumeration has started.
    addPart(part, "No more sub enums can be added to a multi enum after one of its IConstEnum "
                  "methods has been called.");
}

PC<IBase> CConstMultiEnum::nextConst() { return currentPart().nextConst(); }

} // namespace peru
