// Stands in while the horizontal menu is not part of the build (hmenu/ has no
// CMakeLists.txt): asking for it gives no menu and one log line.

#include "diravazozo5/menuVariants.h"

#include "peru/ILogManager.h"

namespace diravazozo5::hmenu {

peru::P<IMainMenu> createHorizontalMainMenu(int, IExternalMenuController*, HINSTANCE, HWND, HWND, COLORREF, COLORREF,
                                          COLORREF, int) {
    peru::getLogManager()->logWarning(peru::String("diravazozo5"), peru::String("the horizontal menu is not built in"));
    return nullptr;
}

}  // namespace diravazozo5::hmenu
