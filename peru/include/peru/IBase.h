#pragma once
// The root interface of every framework object. Interfaces derive from it
// virtually, so a concrete object holds exactly one IBase however many
// interfaces it implements; reference counting and casts go through it.

#include <typeinfo>

namespace peru {

class String;
class IBase;

// One entry of the delegate list an object may answer from supportsInterface.
struct DelegateEntry {
    IBase* object = nullptr;
    DelegateEntry* next = nullptr;
};

class IBase {
public:
    virtual ~IBase() = default;
    virtual void addRef() = 0;
    virtual void release() = 0;
    // Capability query of the casts: false refuses the conversion; true allows
    // it and may name a delegate (or a list of them) to convert instead.
    virtual bool supportsInterface(const std::type_info& wanted, IBase** delegate,
                                   DelegateEntry** delegates) const = 0;
    virtual String toString() const = 0;
};

} // namespace peru
