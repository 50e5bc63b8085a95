#pragma once
// The enumerator of a CArray, forwards or backwards. It holds the array's
// storage, not the array, and reads it live by position: changes made during
// the enumeration are seen.

#include "peru/CArray.h"
#include "peru/CObject.h"
#include "peru/IEnum.h"

namespace peru {

class CArrayEnum : public CObject, public IEnum {
public:
    CArrayEnum(const P<CArray::Storage>& storage, bool reverse);

    bool hasMoreElements() override;
    int getCount() override;
    PC<IBase> nextConst() override;
    void reset() override;
    P<IBase> next() override;

private:
    P<CArray::Storage> m_storage;
    bool m_reverse;
    int m_position = 0;
};

} // namespace peru
