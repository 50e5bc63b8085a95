/*
 * Installs the wxWidgets-backed services into the Windows layer and removes them again. Everything
 * it creates is kept in one heap Installation reached through g_installation. installWxBackends
 * makes sure an event loop is active, creating and activating its own if none is, and registers
 * the image handlers and framework back ends. It then replaces the screen model with the one read
 * from wxDisplay and sets the window backend and the dialogs. uninstallWxBackends undoes these
 * steps in reverse order and restores the screen model saved at install. A second install, or an
 * uninstall without an install, returns at once.
 */
#include "win32/wx/installWxBackends.h"

#include <memory>

#include <win32/IBackend.h>
#include <win32/dialogs.h>
#include <win32/win32core.h>

#include "CWxClipboardBackend.h"
#include "CWxDisplaySource.h"
#include "CWxFileDialogs.h"
#include "CWxWindowBackend.h"
#include "clipboardOwnerChange.h"
#include "peru/createObject.h"
#include "peru/win32/CKeyboardManager.h"
#include "peru/win32/IClipboardBackend.h"
#include "peru/win32/IDisplaySource.h"
#include "peru/win32/iconHandles.h"
#include "wxDisplayReading.h"
#include "wxIconLoaders.h"
#include "wxKeyState.h"

// After the Windows-layer headers: wx defines TRUE and FALSE as macros.
#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/image.h>

namespace win32::wx {

namespace {

// The installation lives on the GUI thread.
struct Installation {
    // Set only when no loop was active at install time; it owns the loop that `loop` then points
    // to.
    std::unique_ptr<wxEventLoopBase> ownLoop;
    wxEventLoopBase* loop = nullptr;
    // The screen model in place before install; uninstall puts it back.
    std::vector<win32core::Monitor> headlessScreens;
    std::unique_ptr<CWxWindowBackend> windows;
    CWxFileDialogs dialogs;
};

// Non-null exactly while installed; isWxRunning and guiEventLoop answer from it.
Installation* g_installation = nullptr;

void installFrameworkBackends() {
    // Each handler is added only when none for its type is registered, so an earlier registration
    // is not doubled.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_ICO)) wxImage::AddHandler(new wxICOHandler);
    peru::win32::setDisplaySource(peru::createObject<CWxDisplaySource>(__FILE__, __LINE__));
    peru::win32::CKeyboardManager::setKeyStateSource(&isVirtualKeyDown);
    peru::win32::setThemeIconLoader(&loadThemeIcon);
    peru::win32::setIconFileLoader(&loadIconFile);
    peru::win32::setClipboardBackend(peru::createObject<CWxClipboardBackend>(__FILE__, __LINE__));
    connectClipboardOwnerChange();
}

void uninstallFrameworkBackends() {
    disconnectClipboardOwnerChange();
    peru::win32::setClipboardBackend(nullptr);
    peru::win32::setIconFileLoader(nullptr);
    peru::win32::setThemeIconLoader(nullptr);
    peru::win32::CKeyboardManager::setKeyStateSource(nullptr);
    peru::win32::setDisplaySource(nullptr);
}

} // namespace

void installWxBackends() {
    if (g_installation) return;
    // Built in a unique_ptr and published only at the end, so g_installation is set only after
    // every step has run.
    auto installation = std::make_unique<Installation>();
    installation->loop = wxEventLoopBase::GetActive();
    if (!installation->loop) {
        installation->ownLoop.reset(wxTheApp->GetTraits()->CreateEventLoop());
        installation->loop = installation->ownLoop.get();
        wxEventLoopBase::SetActive(installation->loop);
    }
    installFrameworkBackends();
    installation->headlessScreens = win32core::getScreenModel();
    win32core::setScreenModel(readScreenModel());
    installation->windows = std::make_unique<CWxWindowBackend>();
    win32core::setBackend(installation->windows.get());
    // An id the program set before the back end was there.
    if (!win32core::getApplicationId().empty()) installation->windows->applicationIdChanged();
    win32::dialogs::setDialogs(&installation->dialogs);
    g_installation = installation.release();
}

void uninstallWxBackends() {
    if (!g_installation) return;
    // Takes ownership so the Installation is deleted on return; g_installation is cleared first,
    // so isWxRunning already answers false during teardown.
    std::unique_ptr<Installation> installation(g_installation);
    g_installation = nullptr;
    win32::dialogs::setDialogs(nullptr);
    win32core::setBackend(nullptr);
    // The window backend is destroyed only after win32core no longer points at it.
    installation->windows.reset();
    win32core::setScreenModel(installation->headlessScreens);
    uninstallFrameworkBackends();
    // The loop is deactivated only if it is the one made at install and is still active; ownLoop
    // deletes it when this function returns.
    if (installation->ownLoop && wxEventLoopBase::GetActive() == installation->ownLoop.get()) {
        wxEventLoopBase::SetActive(nullptr);
    }
}

bool isWxRunning() { return g_installation != nullptr; }

wxEventLoopBase* guiEventLoop() { return g_installation ? g_installation->loop : nullptr; }

} // namespace win32::wx
