#pragma once

namespace vlmx {

class IManager;

// The builder's manager with one reference added, or null when none is set.
IManager* getBuilderManager();

}  // namespace vlmx
