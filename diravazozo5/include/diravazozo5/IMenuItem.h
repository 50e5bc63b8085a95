#pragma once
// A plain entry of a menu: an IMenuItemBase with no operation of its own.

#include "diravazozo5/IMenuItemBase.h"

namespace diravazozo5 {

class IMenuItem : public virtual IMenuItemBase {};

}  // namespace diravazozo5
