#pragma once
// The builder's last result of each thread: the code (0 or negative) and an
// optional error object. The engine's VLMX_GetLastError/VLMX_SetLastError
// answer from the same store. A thread's object is released when it ends.

#include <cstdint>

namespace vlmx {
class IInterface;
}

// The calling thread's last result code; 0 on a thread that never set one.
int32_t getLastResult();
// The calling thread's error object with one reference added, or null.
vlmx::IInterface* getLastResultObject();
// Codes above 0 are ignored; otherwise the thread's code and error object
// (one reference taken, may be null) replace the previous ones.
void setLastResult(int32_t code, vlmx::IInterface* error = nullptr);
// True for 0 and negative codes.
bool isNonPositive(int32_t code);
