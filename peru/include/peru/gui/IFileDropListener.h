#pragma once
// Told by a window's core window when files from the shell are dropped on it.

#include "peru/IBase.h"

namespace peru::gui {

class IFileDropEvent;

class IFileDropListener : public virtual IBase {
public:
    virtual void onFileDrop(IFileDropEvent* event) = 0;
};

}  // namespace peru::gui
