#pragma once
// The Windows layer's GUID factory: makes CGUID objects.

#include "peru/CObject.h"
#include "peru/IGUIDFactory.h"

namespace peru::win32 {

class CGUIDFactory : public CObject, public virtual IGUIDFactory {
public:
    P<IGUID> createGUID() override;
    P<IGUID> createGUIDFromString(const String& text) override;
};

} // namespace peru::win32
