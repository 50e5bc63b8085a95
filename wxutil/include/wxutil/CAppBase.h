#pragma once
// The base of the program's wx application objects: it installs the
// program's traits and runs the actions of run-on-main-thread events queued
// to the application. Derived applications call CAppBase::OnInit first.

#include <wx/app.h>

#include "wxutil/CRunOnMainThreadEvent.h"
#include "wxutil/IniWXLanguageManager.h"
#include "wxutil/TEventConnectorMixin.h"

namespace wxutil {

class CAppBase : public wxApp, public TEventConnectorMixin<CAppBase> {
public:
    bool OnInit() override;
    void onRunOnMainThread(CRunOnMainThreadEvent& event);

protected:
    wxAppTraits* CreateTraits() override;
};

} // namespace wxutil
