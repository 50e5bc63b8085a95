#pragma once
// The builder's access to the engine's manager: one pointer for the whole
// process, set by the engine when it starts (vlmx::setBuilderManager).

#include "vlmx/setBuilderManager.h"

namespace vlmx {

class IManager;
class IMessageSink;

// The manager with one reference added, or null when none is set.
IManager* getBuilderManager();
// The manager's job context (interface 19) with one reference added, or null
// when no manager is set or it offers none.
IMessageSink* getBuilderJobContext();

}  // namespace vlmx
