#pragma once

namespace vlmx::engine {

class CManager;

// The running engine: its one manager, made on first use. Making it hands
// the manager to the disc file-system builder as well.
class CEngine {
public:
    // Without a reference; the manager lives until the process ends.
    static CManager* getManager();
};

}  // namespace vlmx::engine
