#pragma once
// The application traits of the program's wx applications: they install the
// program's log target, renderer and standard paths.

#include <wx/apptrait.h>

#include "wxutil/CStandardPaths.h"

namespace wxutil {

class CAppTraits : public wxGUIAppTraits {
public:
    wxLog* CreateLogTarget() override;
    wxRendererNative* CreateRenderer() override;
    wxStandardPaths& GetStandardPaths() override { return m_standardPaths; }

private:
    CStandardPaths m_standardPaths;
};

} // namespace wxutil
