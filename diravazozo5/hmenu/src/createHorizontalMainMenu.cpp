/*
 * Builds a CHorizontalMainMenu behind the IMainMenu interface. The nothrow new makes a failed
 * allocation return null rather than throw. colour3 is handed on as an int while the other colours
 * stay COLORREF.
 */
#include "diravazozo5/menuVariants.h"

#include <new>

#include "diravazozo5/hmenu/CHorizontalMainMenu.h"

namespace diravazozo5::hmenu {

peru::P<IMainMenu> createHorizontalMainMenu(int menuType, IExternalMenuController* controller, HINSTANCE instance,
                                            HWND parent, HWND panelParent, COLORREF colour1, COLORREF colour2,
                                            COLORREF colour3, int controlId) {
    CHorizontalMainMenu* menu = new (std::nothrow) CHorizontalMainMenu(
        menuType, controller, instance, parent, panelParent, colour1, colour2, static_cast<int>(colour3), controlId);
    if (!menu) return nullptr;
    return peru::P<IMainMenu>(menu, peru::adoptRef);
}

} // namespace diravazozo5::hmenu
