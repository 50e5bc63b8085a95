/*
 * Keeps an entry's app and id, and re-runs prepare each time the entry's rectangle is replaced.
 */
#include "diravazozo5/vmenu/CMenuItemBase.h"

namespace diravazozo5::vmenu {

CMenuItemBase::CMenuItemBase(IVMenuApp* app_, int id_) : app(app_), id(id_) {}

void CMenuItemBase::setRect(int x, int y, int width, int height) {
    rect = peru::CRect(x, y, width, height);
    prepare();
}

}  // namespace diravazozo5::vmenu
