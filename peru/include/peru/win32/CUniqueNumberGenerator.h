#pragma once
// Unique numbers from the last eight bytes of a new random GUID; calls on one
// generator follow each other under its mutex.

#include "peru/CObject.h"
#include "peru/IMutex.h"
#include "peru/IUniqueNumberGenerator.h"

namespace peru::win32 {

class CUniqueNumberGenerator : public CObject, public virtual IUniqueNumberGenerator {
public:
    CUniqueNumberGenerator();

    // Throws CException "Error create GUID" when the generator fails.
    int64_t getUniqueNumber() override;

private:
    P<IMutex> m_mutex;
};

} // namespace peru::win32
