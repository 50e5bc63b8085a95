#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

// Walks a collection of engine objects (children of a directory, files of a
// volume, drives, formats), handing each out through a query by id.
class IEnum : public IInterface {
public:
    static constexpr int32_t kId = 40;

    virtual int32_t getCount() = 0;  // op1
    // Moves to the next element that the walk takes, from the current
    // position on; false when none is left.
    virtual bool hasMore() = 0;  // op2
    // Back to the first element, then as hasMore.
    virtual bool reset() = 0;  // op3
    // When hasMore holds: the current element queried for `id` into out, then
    // the walk moves on. Answers *out (null when nothing was handed out).
    virtual void* next(int32_t id, void** out) = 0;  // op4
    // A new walk at the same position over the same collection.
    virtual IEnum* clone() = 0;  // op5

protected:
    virtual ~IEnum() = default;
};

}  // namespace vlmx
