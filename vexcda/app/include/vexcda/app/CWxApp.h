#pragma once
// The wx host application of the wx modules. wxWidgets is started once per
// process, by the starter, with a plain application object; the host adopts
// that running application: it names it after the program and its vendor,
// registers the image handlers and uses the active event loop (one is made
// and activated when none is). The wx resource file (XRC) of the modules
// and its handlers come with the modules that use it.

#include <memory>
#include <string>

#include <win32/types.h>

#include "vexcda/app/ModuleHosts.h"

class wxEventLoopBase;

namespace vxcda {

class CWxApp : public IWxApp {
public:
    // The wx resource file of the modules is not loaded here (loadXmlResource
    // false); true is refused with an exception, as there is none yet.
    CWxApp(HWND mainWindow, const std::u16string& applicationName, const std::u16string& vendorName,
           bool loadXmlResource);
    ~CWxApp() override;
    CWxApp(const CWxApp&) = delete;
    CWxApp& operator=(const CWxApp&) = delete;

    // wxWidgets' idle processing (after a one-time preparation), then the
    // thread's queued asynchronous calls: the alertable zero sleep of the
    // original.
    void OnIdle() override;

    HWND GetMainWindow() const { return m_mainWindow; }
    int GetIdleCalls() const { return m_idleCalls; }

private:
    HWND m_mainWindow;
    std::unique_ptr<wxEventLoopBase> m_ownLoop;
    bool m_prepared = false;
    int m_idleCalls = 0;
};

} // namespace vxcda
