#pragma once
// The root of the chunk library's interfaces: only a virtual destructor, so
// that every object of the library can be destroyed through it.

namespace chf {

class IInterface {
public:
    virtual ~IInterface() = default;
};

} // namespace chf
