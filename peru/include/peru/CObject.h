#pragma once
// The common base class of concrete framework objects: joins the reference
// counter to IBase. Classes derive from CObject and any framework interfaces.

#include "peru/CReferencable.h"
#include "peru/IBase.h"

namespace peru {

class CObject : public CReferencable, public virtual IBase {
public:
    CObject() = default;
    CObject(const CObject& other) = default;
    CObject& operator=(const CObject&) = default;
    ~CObject() override = default;

    void addRef() override { CReferencable::addRef(); }
    void release() override { CReferencable::release(); }
    // Every CObject allows every cast; the language-level conversion decides.
    bool supportsInterface(const std::type_info& wanted, IBase** delegate,
                           DelegateEntry** delegates) const override;
    // The readable name of the dynamic class followed by " object".
    String toString() const override;
};

} // namespace peru
