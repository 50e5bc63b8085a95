/*
 * Builds a CJsonValueStore only for a non-null URI that uses the file scheme and has the .json
 * extension; any other URI yields null.
 */
#include "peru/CJsonValueStoreFactory.h"

#include "peru/CJsonValueStore.h"
#include "peru/createObject.h"

namespace peru {

P<IValueStore> CJsonValueStoreFactory::createValueStore(const P<IURI>& uri, int32_t accessMode) {
    if (!uri || !uri->isScheme("file") || !uri->isExtension(".json")) return nullptr;
    return createObject<CJsonValueStore>("CJsonValueStoreFactory", __LINE__, uri, accessMode);
}

} // namespace peru
