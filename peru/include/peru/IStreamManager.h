#pragma once
// The process-wide opener of streams: it asks its registered factories in
// registration order and hands out the first stream one of them makes.

#include <cstdint>

#include "peru/IInStream.h"
#include "peru/IStreamFactory.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/getGlobalObject.h"

namespace peru {

class IStreamManager : public virtual IStreamFactory {
public:
    // Appends the factory; registering it twice gives two entries.
    virtual void registerFactory(IStreamFactory* factory) = 0;
    // Removes the first entry that is this very factory; unknown ones are ignored.
    virtual void unregisterFactory(IStreamFactory* factory) = 0;
};

// Makes the manager with the disk stream factory registered first.
template <>
P<IStreamManager>& createGlobalObject<IStreamManager>(P<IStreamManager>& object);

// The process-wide stream manager, made on first use.
const P<IStreamManager>& getStreamManager();

// An input stream for the URI from the process-wide manager (CFileNotFoundError
// when no factory serves it).
P<IInStream> openStream(IURI* uri, int32_t shareMode);

} // namespace peru
