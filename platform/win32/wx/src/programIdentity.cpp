#include "programIdentity.h"

#include <dlfcn.h>

#include <win32/win32core.h>

#include <wx/frame.h>

namespace win32::wx {

namespace {

template <typename Function>
Function lookUp(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

using GetText = const char* (*)();
using SetText = void (*)(const char* text);
using GetType = unsigned long (*)();
using IsInstanceOf = int (*)(void* instance, unsigned long type);
using GetDefaultDisplay = void* (*)();

// Whether the toolkit talks to a Wayland compositor.
bool onWayland() {
    static const auto defaultDisplay = lookUp<GetDefaultDisplay>("gdk_display_get_default");
    static const auto waylandDisplayType = lookUp<GetType>("gdk_wayland_display_get_type");
    static const auto isInstanceOf = lookUp<IsInstanceOf>("g_type_check_instance_is_a");
    if (!defaultDisplay || !waylandDisplayType || !isInstanceOf) return false;
    void* display = defaultDisplay();
    return display && isInstanceOf(display, waylandDisplayType());
}

// The program name the toolkit had before the first id was announced.
const std::string& toolkitProgramName() {
    static const std::string name = [] {
        static const auto getProgramName = lookUp<GetText>("g_get_prgname");
        const char* programName = getProgramName ? getProgramName() : nullptr;
        return std::string(programName ? programName : "");
    }();
    return name;
}

} // namespace

void announceApplicationId(const std::string& id) {
    // GTK hands the program name to the compositor as the app id of the
    // windows it makes from then on; on X11 it is the name part of
    // WM_CLASS, which is left alone there.
    static const auto setProgramName = lookUp<SetText>("g_set_prgname");
    if (!setProgramName || !onWayland()) return;
    const std::string& programName = id.empty() ? toolkitProgramName() : id;
    if (!programName.empty()) setProgramName(programName.c_str());
}

void applyProgramClass(wxFrame& peer) {
    const std::u16string id = win32core::getApplicationId();
    if (id.empty()) return;
    struct ClassHint {
        const char* name;
        const char* programClass;
    };
    using GetGdkWindow = void* (*)(void* widget);
    using GetXid = unsigned long (*)(void* gdkWindow);
    using GetGdkDisplay = void* (*)(void* gdkWindow);
    using GetXDisplay = void* (*)(void* gdkDisplay);
    using SetClassHint = int (*)(void* display, unsigned long window, ClassHint* hint);
    using IsRealized = int (*)(void* widget);
    using SetWindowClass = void (*)(void* window, const char* name, const char* programClass);
    static const auto gdkWindowOf = lookUp<GetGdkWindow>("gtk_widget_get_window");
    static const auto xidOf = lookUp<GetXid>("gdk_x11_window_get_xid");
    static const auto displayOf = lookUp<GetGdkDisplay>("gdk_window_get_display");
    static const auto xDisplayOf = lookUp<GetXDisplay>("gdk_x11_display_get_xdisplay");
    static const auto programName = lookUp<GetText>("g_get_prgname");
    static const auto setClassHint = lookUp<SetClassHint>("XSetClassHint");
    static const auto x11WindowType = lookUp<GetType>("gdk_x11_window_get_type");
    static const auto isInstanceOf = lookUp<IsInstanceOf>("g_type_check_instance_is_a");
    static const auto isRealized = lookUp<IsRealized>("gtk_widget_get_realized");
    static const auto setWindowClass = lookUp<SetWindowClass>("gtk_window_set_wmclass");
    const std::string programClass = win32core::utf8Of(id.c_str());
    const char* name = programName ? programName() : nullptr;
    if (!name) name = programClass.c_str();
    // Before GTK realizes the window it takes the class into the window it
    // makes; wxWidgets may have realized it already, and then the class
    // goes straight to the X window, still before it is mapped.
    if (peer.GetHandle() && isRealized && setWindowClass && !isRealized(peer.GetHandle())) {
        setWindowClass(peer.GetHandle(), name, programClass.c_str());
        return;
    }
    if (!gdkWindowOf || !xidOf || !displayOf || !xDisplayOf || !programName || !setClassHint || !x11WindowType ||
        !isInstanceOf) {
        return;
    }
    void* gdkWindow = peer.GetHandle() ? gdkWindowOf(peer.GetHandle()) : nullptr;
    if (!gdkWindow || !isInstanceOf(gdkWindow, x11WindowType())) return;
    ClassHint hint{name, programClass.c_str()};
    setClassHint(xDisplayOf(displayOf(gdkWindow)), xidOf(gdkWindow), &hint);
}

} // namespace win32::wx
