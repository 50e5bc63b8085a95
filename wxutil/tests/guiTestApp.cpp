// The Gui suites of this library run under an application object of the
// program's own base.

#include "win32/wx/test/guiTestEnvironment.h"
#include "wxutil/CAppBase.h"

namespace {

wxApp* createApplication() {
    return new wxutil::CAppBase();
}

[[maybe_unused]] const bool applicationRegistered = (win32::wx::test::setAppFactory(&createApplication), true);

} // namespace
