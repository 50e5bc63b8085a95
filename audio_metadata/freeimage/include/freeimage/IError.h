#pragma once
// The error of the image library, as callers that do not know the exception
// class see it.

#include <cstdint>

namespace freeimage {

class IError {
public:
    virtual ~IError() = default;
    virtual void destroy() = 0;
    virtual int32_t getCode() const = 0;
    virtual const char* getMessage() const = 0;
};

} // namespace freeimage
