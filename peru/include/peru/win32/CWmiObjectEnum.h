#pragma once
// The enumeration of a fixed list of WMI instances.

#include <vector>

#include "peru/CObject.h"
#include "peru/win32/IWmiObjectEnum.h"

namespace peru::win32 {

class CWmiObjectEnum : public CObject, public IWmiObjectEnum {
public:
    explicit CWmiObjectEnum(std::vector<P<IWmiObject>> objects);
    HRESULT next(P<IWmiObject> &object) override;

private:
    std::vector<P<IWmiObject>> m_objects;
    size_t m_next = 0;
};

} // namespace peru::win32
