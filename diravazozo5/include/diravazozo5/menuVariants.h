#pragma once
// The seam between the library's creation function and the two menu forms:
// vmenu/ defines createVerticalMainMenu (a vmenu::CVerticalMainMenu) and
// hmenu/ defines createHorizontalMainMenu (an hmenu::CHorizontalMainMenu),
// each with exactly the arguments of createNavigationMenu; null when the
// allocation fails. While a form's folder is not built, a stand-in gives
// null and one log line.

#include <win32/types.h>

#include "diravazozo5/IExternalMenuController.h"
#include "diravazozo5/IMainMenu.h"

namespace diravazozo5::vmenu {

peru::P<IMainMenu> createVerticalMainMenu(int menuType, IExternalMenuController* controller, HINSTANCE instance,
                                          HWND parent, HWND panelParent, COLORREF colour1, COLORREF colour2,
                                          COLORREF colour3, int controlId);

}  // namespace diravazozo5::vmenu

namespace diravazozo5::hmenu {

peru::P<IMainMenu> createHorizontalMainMenu(int menuType, IExternalMenuController* controller, HINSTANCE instance,
                                            HWND parent, HWND panelParent, COLORREF colour1, COLORREF colour2,
                                            COLORREF colour3, int controlId);

}  // namespace diravazozo5::hmenu
