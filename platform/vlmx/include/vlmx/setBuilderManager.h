#pragma once

namespace vlmx {

class IManager;

// Gives the disc file-system builder the manager it reaches the engine
// through. The engine calls it when it starts; the builder keeps a reference
// and releases the one it held before. Null clears it.
void setBuilderManager(IManager* manager);

}  // namespace vlmx
