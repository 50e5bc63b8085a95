#pragma once
// A drive object of the start-up's virtual-drive check: owned by the library.

#include <cstdint>

namespace crvspti {

class IWmiCDRom {
public:
    // 3: a virtual drive that the program cannot use.
    virtual int32_t getKind() = 0;
    virtual const char* getName() = 0;
    // The key under which a name is remembered.
    virtual const char* getKeyForName(const char* name) = 0;
    // ignore(1, key): the library leaves the drive out from now on.
    virtual void ignore(int32_t value, const char* key) = 0;

protected:
    ~IWmiCDRom() = default;
};

}  // namespace crvspti
