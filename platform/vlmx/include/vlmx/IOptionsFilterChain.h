#pragma once
#include <cstdint>

#include "vlmx/IOptionsFilter.h"

namespace vlmx {

// A filter made of filters: a value is allowed when every member allows it;
// the first member with a default gives it.
class IOptionsFilterChain : public IOptionsFilter {
public:
    static constexpr int32_t kId = 101;

    // Appends a member (one reference taken); false for null.
    virtual bool AppendFilter(IOptionsFilter* filter) = 0;  // op4

protected:
    virtual ~IOptionsFilterChain() = default;
};

}  // namespace vlmx
