#pragma once
#include <cstdint>

namespace vlmx {
class IInterface;
class IManager;
}

// The entry points of libvlmx, looked up by name when the engine is loaded.
extern "C" {

// The process-wide manager; the first call starts the engine. The engine
// keeps the manager for the life of the process: the result carries no
// reference of its own, a caller that keeps it adds one.
vlmx::IManager* VLMX_GetMan();
// The calling thread's last result code (0 or negative).
int32_t VLMX_GetLastError();
// Records code and error object (may be null) as the calling thread's last
// result; positive codes are ignored.
void VLMX_SetLastError(int32_t code, vlmx::IInterface* error);

typedef vlmx::IManager* (*VLMX_GetManFunction)();
typedef int32_t (*VLMX_GetLastErrorFunction)();
typedef void (*VLMX_SetLastErrorFunction)(int32_t, vlmx::IInterface*);
}
