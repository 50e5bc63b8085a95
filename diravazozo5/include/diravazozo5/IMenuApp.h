#pragma once
// What a main menu is to its panels and entries: the application's
// controller and the menu's settings through one pointer.

#include "diravazozo5/IExternalMenuController.h"
#include "diravazozo5/ISettingsProvider.h"

namespace diravazozo5 {

class IMenuApp : public virtual IExternalMenuController, public virtual ISettingsProvider {};

}  // namespace diravazozo5
