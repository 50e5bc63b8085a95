#include "win32/wx/installWxBackends.h"

#include "CWxClipboardBackend.h"
#include "CWxDisplaySource.h"
#include "clipboardOwnerChange.h"
#include "peru/createObject.h"
#include "peru/win32/CKeyboardManager.h"
#include "peru/win32/IClipboardBackend.h"
#include "peru/win32/IDisplaySource.h"
#include "peru/win32/iconHandles.h"
#include "wxIconLoaders.h"
#include "wxKeyState.h"

// After the Windows-layer headers: wx defines TRUE and FALSE as macros.
#include <wx/image.h>

namespace win32::wx {

void installWxBackends() {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_ICO)) wxImage::AddHandler(new wxICOHandler);
    peru::win32::setDisplaySource(peru::createObject<CWxDisplaySource>(__FILE__, __LINE__));
    peru::win32::CKeyboardManager::setKeyStateSource(&isVirtualKeyDown);
    peru::win32::setThemeIconLoader(&loadThemeIcon);
    peru::win32::setIconFileLoader(&loadIconFile);
    peru::win32::setClipboardBackend(peru::createObject<CWxClipboardBackend>(__FILE__, __LINE__));
    connectClipboardOwnerChange();
}

void uninstallWxBackends() {
    disconnectClipboardOwnerChange();
    peru::win32::setClipboardBackend(nullptr);
    peru::win32::setIconFileLoader(nullptr);
    peru::win32::setThemeIconLoader(nullptr);
    peru::win32::CKeyboardManager::setKeyStateSource(nullptr);
    peru::win32::setDisplaySource(nullptr);
}

} // namespace win32::wx
