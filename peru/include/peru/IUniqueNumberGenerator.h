#pragma once
// Hands out 64-bit numbers that are unique with overwhelming probability
// across processes and machines. One instance per process, from the global
// object factory (getUniqueNumberGenerator).

#include <cstdint>

#include "peru/IBase.h"
#include "peru/P.h"
#include "peru/getGlobalObject.h"

namespace peru {

class IUniqueNumberGenerator : public virtual IBase {
public:
    virtual int64_t getUniqueNumber() = 0;
};

template <>
P<IUniqueNumberGenerator>& createGlobalObject<IUniqueNumberGenerator>(P<IUniqueNumberGenerator>& object);

const P<IUniqueNumberGenerator>& getUniqueNumberGenerator();

} // namespace peru
