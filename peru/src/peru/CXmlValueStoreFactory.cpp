#include "peru/CXmlValueStoreFactory.h"

#include "peru/CXmlValueStore.h"
#include "peru/createObject.h"

namespace peru {

// Returns null for a null URI or anything but a file URI with the .xml extension; otherwise builds
// a store that loads the file at once.
P<IValueStore> CXmlValueStoreFactory::createValueStore(const P<IURI>& uri, int32_t accessMode) {
    if (!uri || !uri->isScheme("file") || !uri->isExtension(".xml")) return nullptr;
    return createObject<CXmlValueStore>("CXmlValueStoreFactory", __LINE__, uri, accessMode);
}

} // namespace peru
