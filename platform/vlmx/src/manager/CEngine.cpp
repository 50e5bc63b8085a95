/*
 * Hands out the single engine manager, made on first call and given to the builder at once.
 */
#include "manager/CEngine.h"

#include "manager/CManager.h"
#include "vlmx/setBuilderManager.h"

namespace vlmx::engine {

CManager* CEngine::getManager() {
    static CManager* const manager = [] {
        auto* created = new CManager();
        setBuilderManager(created);
        return created;
    }();
    return manager;
}

}  // namespace vlmx::engine
