#pragma once
// The action that ends a system work loop: executing it calls exit on the
// system object it was given, or on the process-wide one.

#include "peru/CObject.h"
#include "peru/IAction.h"
#include "peru/ISystem.h"
#include "peru/P.h"

namespace peru {

class CSystemExitAction : public CObject, public IAction {
public:
    explicit CSystemExitAction(ISystem* system = nullptr);

    void execute() override;

private:
    P<ISystem> m_system;
};

} // namespace peru
