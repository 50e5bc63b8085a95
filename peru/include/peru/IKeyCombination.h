#pragma once
// A key combination: keys that are held together, such as Control with
// Shift and a letter. Keys are the keyboard manager's key codes.

#include "peru/IBase.h"

namespace peru {

class IKeyCombination : public virtual IBase {
public:
    virtual int getKeyCount() const = 0;
    virtual int getKey(int index) const = 0;
};

} // namespace peru
