/*
 * Connects a handler to GTK's owner-change signal on the CLIPBOARD selection, and finds the needed
 * functions among the loaded libraries with dlsym. The clipboard and the handler id live in
 * file-level variables. A nonzero id marks the connection, so a second connect returns at once,
 * and disconnecting resets both so that a later connect starts over.
 */
#include "clipboardOwnerChange.h"

#include <dlfcn.h>

#include "peru/win32/IClipboardBackend.h"

namespace win32::wx {

namespace {

// GTK is loaded with wxWidgets; its functions are looked up at run time
// because the build machine has the wxWidgets headers but not GTK's.
using AtomInternFunction = void* (*)(const char* name);
using ClipboardGetFunction = void* (*)(void* selection);
using SignalConnectFunction = unsigned long (*)(void* instance, const char* signal, void (*handler)(),
                                                void* data, void* destroyData, int flags);
using SignalDisconnectFunction = void (*)(void* instance, unsigned long handlerId);

void* gtkClipboard = nullptr;
unsigned long handlerId = 0;

template <class Function>
Function lookUp(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

// The three pointers are what the signal passes: the clipboard, the event and the user data. None
// is used.
void onOwnerChange(void*, void*, void*) {
    peru::win32::notifyClipboardChanged();
}

} // namespace

bool connectClipboardOwnerChange() {
    if (handlerId != 0) return true;
    auto intern = lookUp<AtomInternFunction>("gdk_atom_intern_static_string");
    auto clipboardGet = lookUp<ClipboardGetFunction>("gtk_clipboard_get");
    auto connect = lookUp<SignalConnectFunction>("g_signal_connect_data");
    if (!intern || !clipboardGet || !connect) return false;
    gtkClipboard = clipboardGet(intern("CLIPBOARD"));
    if (!gtkClipboard) return false;
    // The handler is cast to the generic callback type g_signal_connect_data takes, with no data,
    // no destroy function and zero flags.
    handlerId = connect(gtkClipboard, "owner-change", reinterpret_cast<void (*)()>(&onOwnerChange), nullptr,
                        nullptr, 0);
    return handlerId != 0;
}

void disconnectClipboardOwnerChange() {
    if (handlerId == 0) return;
    auto disconnect = lookUp<SignalDisconnectFunction>("g_signal_handler_disconnect");
    if (disconnect) disconnect(gtkClipboard, handlerId);
    handlerId = 0;
    gtkClipboard = nullptr;
}

} // namespace win32::wx
