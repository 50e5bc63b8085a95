#pragma once
// The vertical main menu as its panels and entries see it: settings and the
// application's controller through one pointer.

#include "diravazozo5/IMenuApp.h"

namespace diravazozo5::vmenu {

class IVMenuApp : public virtual IMenuApp {};

}  // namespace diravazozo5::vmenu
