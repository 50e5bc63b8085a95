#pragma once
// Makes GUIDs: new random ones and ones written as text. One instance per
// process, from the global object factory (getGUIDFactory).

#include "peru/IBase.h"
#include "peru/IGUID.h"
#include "peru/P.h"
#include "peru/String.h"
#include "peru/getGlobalObject.h"

namespace peru {

class IGUIDFactory : public virtual IBase {
public:
    // Throws CException "Error create GUID" when the generator fails.
    virtual P<IGUID> createGUID() = 0;
    // Throws CException "Error create GUID" when the text is not a GUID.
    virtual P<IGUID> createGUIDFromString(const String& text) = 0;
};

template <>
P<IGUIDFactory>& createGlobalObject<IGUIDFactory>(P<IGUIDFactory>& object);

const P<IGUIDFactory>& getGUIDFactory();

} // namespace peru
