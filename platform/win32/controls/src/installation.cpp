// Registers the control classes and the dialog class, their message names
// for the message log, and the functions this layer adds to "user32", when
// the library is loaded.

#include <win32/controls.h>
#include <win32/dialog.h>
#include <win32/messageBox.h>
#include <win32/resources.h>
#include <win32/virtualModules.h>
#include <win32/win32core.h>

namespace win32controls {

WNDPROC buttonProcedure();
WNDPROC staticProcedure();
WNDPROC comboBoxProcedure();

namespace {

// CS_GLOBALCLASS is always added, so the class is found whatever instance handle a creator passes.
// The RegisterClassExW result is not checked, so a failed or repeated registration goes
// unreported.
void registerClass(LPCWSTR name, WNDPROC procedure, UINT style, int extraBytes) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = style | CS_GLOBALCLASS;
    windowClass.lpfnWndProc = procedure;
    windowClass.cbWndExtra = extraBytes;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = name;
    RegisterClassExW(&windowClass);
}

// Gives the message log readable names for the button, static, combo box and dialog messages. Each
// pair is registered once, when g_installation is built.
void nameMessages() {
    static const std::pair<UINT, const char*> names[] = {
        {BM_GETCHECK, "BM_GETCHECK"},         {BM_SETCHECK, "BM_SETCHECK"},         {BM_GETSTATE, "BM_GETSTATE"},
        {BM_SETSTATE, "BM_SETSTATE"},         {BM_SETSTYLE, "BM_SETSTYLE"},         {BM_CLICK, "BM_CLICK"},
        {STM_SETICON, "STM_SETICON"},         {STM_GETICON, "STM_GETICON"},         {CB_ADDSTRING, "CB_ADDSTRING"},
        {CB_DELETESTRING, "CB_DELETESTRING"}, {CB_GETCOUNT, "CB_GETCOUNT"},         {CB_GETCURSEL, "CB_GETCURSEL"},
        {CB_INSERTSTRING, "CB_INSERTSTRING"}, {CB_RESETCONTENT, "CB_RESETCONTENT"}, {CB_SETCURSEL, "CB_SETCURSEL"},
        {CB_GETITEMDATA, "CB_GETITEMDATA"},   {CB_SETITEMDATA, "CB_SETITEMDATA"},   {CB_GETLBTEXT, "CB_GETLBTEXT"},
        {DM_GETDEFID, "DM_GETDEFID"},         {DM_SETDEFID, "DM_SETDEFID"},         {WM_NEXTDLGCTL, "WM_NEXTDLGCTL"},
    };
    for (const auto& [number, name] : names) win32core::registerMessageName(number, name);
}

// Casts any function pointer to the one ExportedFunction type the virtual module table stores. A
// caller must cast it back to the right signature before calling through it.
template <class Function>
win32core::ExportedFunction exported(Function function) {
    return reinterpret_cast<win32core::ExportedFunction>(function);
}

// g_installation's constructor does all registration during the library's static initialisation.
// This makes the classes and exports exist before any code of the library creates a window of
// them.
struct Installation {
    Installation() {
        // Each button, static and combo box window gets room for one pointer-sized value of its
        // own.
        registerClass(WC_BUTTONW, buttonProcedure(), CS_DBLCLKS | CS_PARENTDC, sizeof(void*));
        registerClass(WC_STATICW, staticProcedure(), CS_PARENTDC, sizeof(void*));
        registerClass(WC_COMBOBOXW, comboBoxProcedure(), CS_DBLCLKS | CS_PARENTDC, sizeof(void*));
        // The dialog class uses DefDlgProcW with DLGWINDOWEXTRA bytes. That extra space holds
        // per-dialog values such as the DWLP_USER slot that message boxes read their state from.
        registerClass(WC_DIALOG, &DefDlgProcW, CS_DBLCLKS | CS_SAVEBITS, DLGWINDOWEXTRA);
        nameMessages();
        // Makes MessageBoxW, LoadIconW and LoadStringW resolvable by name under the module
        // "user32".
        win32core::registerVirtualModule("user32", {{"MessageBoxW", exported(&MessageBoxW)},
                                                    {"LoadIconW", exported(&LoadIconW)},
                                                    {"LoadStringW", exported(&LoadStringW)}});
    }
};

const Installation g_installation;

} // namespace

} // namespace win32controls
