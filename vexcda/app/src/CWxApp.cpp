// The Windows-layer headers come before wx (wx defines TRUE and FALSE).
#include "vexcda/app/CWxApp.h"

#include <stdexcept>

#include <win32/win32core.h>

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/strconv.h>

namespace vxcda {

namespace {

// Passes the UTF-16 code units to wx as little-endian bytes, two per unit. An empty string returns
// early with an empty wxString.
wxString wxOf(const std::u16string& text) {
    if (text.empty()) return wxString();
    return wxString(reinterpret_cast<const char*>(text.data()), wxMBConvUTF16LE(), text.size() * 2);
}

} // namespace

CWxApp::CWxApp(HWND mainWindow, const std::u16string& applicationName, const std::u16string& vendorName,
               bool loadXmlResource)
    : m_mainWindow(mainWindow) {
    // Both checks throw before the app name or the event loop is touched.
    if (!wxTheApp) throw std::runtime_error("wxWidgets is not running");
    if (loadXmlResource) throw std::runtime_error("the modules' wx resource file is not available");
    wxTheApp->SetAppName(wxOf(applicationName));
    wxTheApp->SetVendorName(wxOf(vendorName));
    // A loop is created only when none is active. The destructor deactivates it only if it is
    // still the active one, so a loop activated later is left alone.
    if (!wxEventLoopBase::GetActive()) {
        m_ownLoop.reset(wxTheApp->GetTraits()->CreateEventLoop());
        wxEventLoopBase::SetActive(m_ownLoop.get());
    }
}

CWxApp::~CWxApp() {
    if (m_ownLoop && wxEventLoopBase::GetActive() == m_ownLoop.get()) wxEventLoopBase::SetActive(nullptr);
}

void CWxApp::OnIdle() {
    if (!m_prepared) {
        // Once: the image formats the modules read.
        wxInitAllImageHandlers();
        m_prepared = true;
    }
    ++m_idleCalls;
    // Idle processing runs only while wx is running; pending APCs run on every call.
    if (wxTheApp) wxTheApp->ProcessIdle();
    win32core::runAPCs();
}

} // namespace vxcda
