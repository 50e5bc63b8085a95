/*
 * Chains several IEnum parts into one enumeration through TMultiEnumBase; parts may be added only
 * before the first enumeration call, and next and nextConst both take the next element from the
 * current part.
 */
#include "peru/CMultiEnum.h"

#include "peru/createObject.h"

namespace peru {

P<CMultiEnum> CMultiEnum::create(const char* sourceFile, int sourceLine) {
    return createObject<CMultiEnum>(sourceFile, sourceLine);
}

CMultiEnum::CMultiEnum() : TMultiEnumBase<IEnum>("CMultiEnum") {}

CMultiEnum::~CMultiEnum() = default;

void CMultiEnum::addEnum(const P<IEnum>& part) {
    addPart(part, "No more sub enums can be added to a multi enum after one of its IEnum "
                  "methods has been called.");
}

PC<IBase> CMultiEnum::nextConst() { return next(); }

P<IBase> CMultiEnum::next() { return currentPart().next(); }

} // namespace peru
