#pragma once
// The event that carries an action to the GUI thread: a worker queues it to
// the application object (or to a window that handles the event type) with
// the toolkit's thread-safe queueing, and the GUI thread runs the action.
// The action is held by a framework reference, so the worker may drop its
// own at once.

#include <wx/event.h>

#include "peru/P.h"
#include "wxutil/CMainThreadAction.h"

namespace wxutil {

extern const wxEventType wxEVT_RUN_ON_MAIN_THREAD;

class CRunOnMainThreadEvent : public wxThreadEvent {
public:
    explicit CRunOnMainThreadEvent(const peru::P<CMainThreadAction>& action = nullptr);

    // Runs the action, if any, with the event's source object.
    void run();
    // A fresh event of the type with id 0 that shares the action.
    wxEvent* Clone() const override;

    const peru::P<CMainThreadAction>& getAction() const { return m_action; }

private:
    peru::P<CMainThreadAction> m_action;

    wxDECLARE_DYNAMIC_CLASS(CRunOnMainThreadEvent);
};

// Queues an event with the action to the handler (the application object
// when null); safe from any thread.
void postToMainThread(const peru::P<CMainThreadAction>& action, wxEvtHandler* target = nullptr);

} // namespace wxutil
