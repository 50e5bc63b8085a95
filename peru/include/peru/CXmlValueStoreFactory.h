#pragma once
// Makes XML value stores for "file" URIs whose extension is ".xml".

#include "peru/CObject.h"
#include "peru/IValueStoreFactory.h"

namespace peru {

class CXmlValueStoreFactory : public CObject, public virtual IValueStoreFactory {
public:
    P<IValueStore> createValueStore(const P<IURI>& uri, int32_t accessMode) override;
};

} // namespace peru
