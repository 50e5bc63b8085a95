#pragma once
// A category header of a menu: an IMenuItemBase with no operation of its own.

#include "diravazozo5/IMenuItemBase.h"

namespace diravazozo5 {

class ICategoryMenuItem : public virtual IMenuItemBase {};

}  // namespace diravazozo5
