#pragma once
// The enumerator of nothing: no elements, count 0.

#include "peru/CObject.h"
#include "peru/IEnum.h"

namespace peru {

class CEmptyEnum : public CObject, public IEnum {
public:
    static P<CEmptyEnum> create(const char* sourceFile, int sourceLine);

    bool hasMoreElements() override;
    int getCount() override;
    PC<IBase> nextConst() override;
    void reset() override;
    P<IBase> next() override;
};

} // namespace peru
