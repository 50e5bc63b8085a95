#pragma once
// Chains several enumerators into one, read in the order they were added.
// Parts are read lazily and released as soon as they are exhausted; parts
// can only be added before the first enumeration call.

#include "peru/IEnum.h"
#include "peru/TMultiEnumBase.h"

namespace peru {

class CMultiEnum : public TMultiEnumBase<IEnum> {
public:
    static P<CMultiEnum> create(const char* sourceFile, int sourceLine);

    CMultiEnum();
    ~CMultiEnum() override;

    // Appends a part; a null part is ignored. Throws CInvalidObjectStateError
    // once any enumeration operation has been called.
    void addEnum(const P<IEnum>& part);

    PC<IBase> nextConst() override;
    P<IBase> next() override;
};

} // namespace peru
