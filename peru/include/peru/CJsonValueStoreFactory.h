#pragma once
// Makes JSON value stores for "file" URIs whose extension is ".json".

#include "peru/CObject.h"
#include "peru/IValueStoreFactory.h"

namespace peru {

class CJsonValueStoreFactory : public CObject, public virtual IValueStoreFactory {
public:
    P<IValueStore> createValueStore(const P<IURI>& uri, int32_t accessMode) override;
};

} // namespace peru
