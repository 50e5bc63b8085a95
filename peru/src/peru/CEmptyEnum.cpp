/*
 * An enumerator with no elements: it reports none and a count of zero, reset does nothing, and
 * both next methods throw CEndOfEnumError.
 */
#include "peru/CEmptyEnum.h"

#include "peru/CEndOfEnumError.h"
#include "peru/createObject.h"

namespace peru {

P<CEmptyEnum> CEmptyEnum::create(const char* sourceFile, int sourceLine) {
    return createObject<CEmptyEnum>(sourceFile, sourceLine);
}

bool CEmptyEnum::hasMoreElements() { return false; }

int CEmptyEnum::getCount() { return 0; }

PC<IBase> CEmptyEnum::nextConst() { throw CEndOfEnumError(this); }

void CEmptyEnum::reset() {}

P<IBase> CEmptyEnum::next() { throw CEndOfEnumError(this); }

} // namespace peru
