#include "core/CLastError.h"

#include "disc_filesystems/engine/lastResult.h"

// The engine and the disc file-system builder share one per-thread store, so
// that VLMX_GetLastError answers what the builder recorded and the other way
// round.
namespace vlmx::engine {

int32_t CLastError::getCode() {
    return ::getLastResult();
}

IInterface* CLastError::getObject() {
    return ::getLastResultObject();
}

void CLastError::set(int32_t code, IInterface* error) {
    ::setLastResult(code, error);
}

}  // namespace vlmx::engine
