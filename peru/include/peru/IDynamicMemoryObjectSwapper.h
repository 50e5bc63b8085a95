#pragma once
// The process-wide object swapper: takes serialisable objects into its care,
// writes those idle for longer than the idle time to swap storage on a
// worker thread of its own, and gives each object back, restored, by its key.
// An object decides in its serialize and deserialize how much memory it gives
// up while swapped out.

#include <cstdint>

#include "peru/IBase.h"
#include "peru/ISerializable.h"
#include "peru/P.h"
#include "peru/getGlobalObject.h"

namespace peru {

class IDynamicMemoryObjectSwapper : public virtual IBase {
public:
    virtual void setIdleTime(int32_t milliseconds) = 0;
    virtual int32_t getIdleTime() = 0;
    // Registers the object and returns its key; with swapAtOnce it is swapped
    // out on the worker's next pass, whatever the idle time.
    virtual uint64_t addObject(const P<ISerializable>& object, bool swapAtOnce) = 0;
    // The object, restored; it leaves the swapper's care. An unknown key
    // raises CError "CDynamicMemoryObjectSwapper::retrieveObject could not
    // find object for key".
    virtual P<ISerializable> retrieveObject(uint64_t key) = 0;
    // The object leaves the swapper's care without being restored; an unknown
    // key is ignored.
    virtual void removeObject(uint64_t key) = 0;
    // Ends and joins the worker; no worker starts afterwards.
    virtual void stop() = 0;
    // While disabled, addObject starts no worker.
    virtual void setDisabled(bool disabled) = 0;
};

template <>
P<IDynamicMemoryObjectSwapper>& createGlobalObject<IDynamicMemoryObjectSwapper>(
    P<IDynamicMemoryObjectSwapper>& object);

} // namespace peru
