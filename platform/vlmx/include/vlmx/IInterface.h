#pragma once
#include <cstdint>

namespace vlmx {

// Root of every engine object: a reference count and queries by numeric
// interface id. An object handed out by the engine or by a query carries one
// reference for the caller.
class IInterface {
public:
    static constexpr int32_t kId = 0;

    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;
    // Answers the object for `id` with one reference added, or writes null
    // and answers false when the object does not serve that id.
    virtual bool QueryInterface(int32_t id, void** out) = 0;

protected:
    // Not virtual: each interface puts its destructor after its own
    // operations, where the interface table has it.
    ~IInterface() = default;
};

}  // namespace vlmx
