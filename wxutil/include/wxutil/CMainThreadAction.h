#pragma once
// Work that a run-on-main-thread event runs on the GUI thread.

#include "peru/CObject.h"

class wxObject;

namespace wxutil {

class CMainThreadAction : public peru::CObject {
public:
    // The source is the event's source object (null for a queued event).
    virtual void execute(wxObject* source) = 0;
};

} // namespace wxutil
