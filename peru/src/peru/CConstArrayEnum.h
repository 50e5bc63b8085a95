#pragma once
// The forward enumerator of a CConstArray. It holds the array's storage, not
// the array, and reads it live by position.

#include "peru/CConstArray.h"
#include "peru/CObject.h"
#include "peru/IConstEnum.h"

namespace peru {

class CConstArrayEnum : public CObject, public IConstEnum {
public:
    explicit CConstArrayEnum(const P<CConstArray::Storage>& storage);

    bool hasMoreElements() override;
    int getCount() override;
    PC<IBase> nextConst() override;
    void reset() override;

private:
    P<CConstArray::Storage> m_storage;
    int m_position = 0;
};

} // namespace peru
