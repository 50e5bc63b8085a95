#pragma once
// Chains several read-only enumerators into one, read in the order they were
// added. Parts are read lazily and released as soon as they are exhausted;
// parts can only be added before the first enumeration call.

#include "peru/IConstEnum.h"
#include "peru/TMultiEnumBase.h"

namespace peru {

class CConstMultiEnum : public TMultiEnumBase<IConstEnum> {
public:
    static P<CConstMultiEnum> create(const char* sourceFile, int sourceLine);

    CConstMultiEnum();
    ~CConstMultiEnum() override;

    // Appends a part; a null part is ignored. Throws CInvalidObjectStateError
    // once any enumeration operation has been called.
    void addEnum(const P<IConstEnum>& part);

    PC<IBase> nextConst() override;
};

} // namespace peru
