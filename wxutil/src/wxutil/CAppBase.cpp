/*
 * Handles run-on-main-thread events by calling each one's run method, with the handler connected
 * only once the base initialisation succeeds, and supplies the program's traits.
 */
#include "wxutil/CAppBase.h"

#include "wxutil/CAppTraits.h"

namespace wxutil {

bool CAppBase::OnInit() {
    if (!wxAppConsoleBase::OnInit()) return false;
    connect(this, &CAppBase::onRunOnMainThread, wxEVT_RUN_ON_MAIN_THREAD, wxID_ANY, wxID_ANY);
    return true;
}

void CAppBase::onRunOnMainThread(CRunOnMainThreadEvent& event) {
    event.run();
}

wxAppTraits* CAppBase::CreateTraits() {
    return new CAppTraits();
}

} // namespace wxutil
