/*
 * Exits through the ISystem given at construction, or through the global ISystem when none was
 * given.
 */
#include "peru/CSystemExitAction.h"

#include "peru/getGlobalObject.h"

namespace peru {

CSystemExitAction::CSystemExitAction(ISystem* system) : m_system(system) {}

void CSystemExitAction::execute() {
    if (m_system) {
        m_system->exit();
        return;
    }
    getGlobalObject<ISystem>()->exit();
}

} // namespace peru
