#pragma once
// The toolkit-side receiver of a connection's events: the toolkit calls
// dispatchEvent on it, which hands the event to handleEvent.

#include <wx/event.h>

namespace wxutil {

class CEventHandlerWXAdapterBase : public wxEvtHandler {
public:
    virtual void handleEvent(wxEvent& event) = 0;

    // The function the toolkit is given for the connection.
    void dispatchEvent(wxEvent& event) { handleEvent(event); }
};

} // namespace wxutil
