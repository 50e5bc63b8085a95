#pragma once
// A connection of a toolkit event to a handler that ends itself: the last
// release of the connection disconnects it.

#include "peru/IBase.h"

namespace wxutil {

class IEventConnection : public virtual peru::IBase {
public:
    // False once disconnected or once the watched handler was destroyed.
    virtual bool isConnected() = 0;
    virtual void disconnect() = 0;
};

} // namespace wxutil
