#pragma once
// Holds one reference to a framework object until it is deleted. Not
// reference-counted itself.

#include "peru/IBase.h"
#include "peru/IInstanceWrapper.h"
#include "peru/P.h"

namespace peru {

class CInstanceWrapper : public IInstanceWrapper {
public:
    explicit CInstanceWrapper(IBase* instance) : m_instance(instance) {}
    CInstanceWrapper(const CInstanceWrapper&) = delete;
    CInstanceWrapper& operator=(const CInstanceWrapper&) = delete;

    IBase* getInstance() const override { return m_instance.get(); }

private:
    P<IBase> m_instance;
};

} // namespace peru
