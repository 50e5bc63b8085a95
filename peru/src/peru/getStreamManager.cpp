/*
 * The specialisation builds the global stream manager with a disk stream factory registered;
 * getStreamManager and openStream reach that instance through getGlobalObject.
 */
#include "peru/CStreamManager.h"
#include "peru/IStreamManager.h"
#include "peru/createObject.h"
#include "peru/win32/CDiskStreamFactory.h"

namespace peru {

template <>
P<IStreamManager>& createGlobalObject<IStreamManager>(P<IStreamManager>& object) {
    P<CStreamManager> manager = createObject<CStreamManager>("CGlobalObjFactory", 56);
    manager->registerFactory(createObject<win32::CDiskStreamFactory>(__FILE__, __LINE__));
    object = manager;
    return object;
}

const P<IStreamManager>& getStreamManager() {
    return getGlobalObject<IStreamManager>();
}

// Opens an input stream for the URI through the global manager, passing the share mode unchanged.
P<IInStream> openStream(IURI* uri, int32_t shareMode) {
    return getStreamManager()->createInStream(uri, shareMode);
}

} // namespace peru
