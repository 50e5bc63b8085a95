#pragma once
#include "core/TEngineObject.h"
#include "vlmx/IManagerServices.h"

namespace vlmx::engine {

// The manager's services object (interface 45), which the program keeps
// from start-up on.
class CManagerServices final : public TEngineObject<IManagerServices, IManagerServices::kId> {
public:
    CManagerServices() = default;
};

}  // namespace vlmx::engine
