#pragma once
// A small owner of one framework object, passed where only a plain pointer
// fits (the context of a wait). Deleting it gives its hold back.

namespace peru {

class IBase;

class IInstanceWrapper {
public:
    virtual ~IInstanceWrapper() = default;
    virtual IBase* getInstance() const = 0;
};

} // namespace peru
