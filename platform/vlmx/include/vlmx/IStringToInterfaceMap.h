#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

class IString;

// An ordered map from engine strings (compared by their UTF-16 code units) to
// interfaces; it holds one reference on every key and every non-null value.
class IStringToInterfaceMap : public IInterface {
public:
    static constexpr int32_t kId = 41;

    // A new key gets a reference; for an existing key the old value is
    // released and the stored key object stays.
    virtual void set(IString* key, IInterface* value) = 0;  // op1
    // The value's answer to a query for `id`; false when the key is missing
    // or its value is null.
    virtual bool get(IString* key, int32_t id, void** out) = 0;  // op2

protected:
    virtual ~IStringToInterfaceMap() = default;
};

}  // namespace vlmx
