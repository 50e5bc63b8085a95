#pragma once
#include <cstdint>

namespace vlmx {
class IInterface;
}

namespace vlmx::engine {

// The calling thread's last engine result: a code (0 or negative) and an
// optional error object. Each thread sees only its own; a thread's object is
// released when the thread ends. The store is the disc file-system builder's
// (getLastResult/setLastResult), so both record into one place.
class CLastError {
public:
    static int32_t getCode();
    // The error object with one reference for the caller, or null.
    static IInterface* getObject();
    // Positive codes are not results and change nothing. Otherwise the code
    // and the object (one reference taken) replace the thread's previous ones.
    static void set(int32_t code, IInterface* error);
};

}  // namespace vlmx::engine
