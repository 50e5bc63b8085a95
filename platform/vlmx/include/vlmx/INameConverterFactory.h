#pragma once
#include "vlmx/IInterface.h"

namespace vlmx {

class INameConverter;

// Hands out converters of one name space, one per directory table.
class INameConverterFactory : public IInterface {
public:
    static constexpr int32_t kId = 30;

    virtual INameConverter* createNameConverter() = 0;  // op1

protected:
    virtual ~INameConverterFactory() = default;
};

}  // namespace vlmx
