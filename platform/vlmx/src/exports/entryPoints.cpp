#include "vlmx/entryPoints.h"

#include "core/CLastError.h"
#include "manager/CEngine.h"
#include "manager/CManager.h"

#define VLMX_EXPORT __attribute__((visibility("default")))

extern "C" {

VLMX_EXPORT vlmx::IManager* VLMX_GetMan() {
    return vlmx::engine::CEngine::getManager();
}

VLMX_EXPORT int32_t VLMX_GetLastError() {
    return vlmx::engine::CLastError::getCode();
}

VLMX_EXPORT void VLMX_SetLastError(int32_t code, vlmx::IInterface* error) {
    vlmx::engine::CLastError::set(code, error);
}
}
