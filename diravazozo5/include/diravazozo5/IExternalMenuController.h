#pragma once
// The application's side of the menu: which commands are disabled, and the
// commands chosen. flags: bit 0 the menu has type 2 (the burger menu), bit 1
// the entry is disabled, bit 2 the entry is a main entry that opens a panel.

#include "peru/IBase.h"

namespace diravazozo5 {

class IExternalMenuController : public virtual peru::IBase {
public:
    virtual bool isCommandDisabled(int id) = 0;
    virtual void executeCommand(int id, int flags) = 0;
};

}  // namespace diravazozo5
