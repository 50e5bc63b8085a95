#pragma once
// One connection of an event type and id range of a source handler to a sink
// adapter. The toolkit keeps a marker object with the connection's entry and
// deletes it with the entry, also when the source is destroyed first; the
// marker then tells the connection, which afterwards leaves the source alone
// and only deletes its sink.

#include <wx/event.h>

#include "peru/CObject.h"
#include "wxutil/CEventHandlerWXAdapterBase.h"
#include "wxutil/IEventConnection.h"

namespace wxutil {

class CWXEventConnection : public peru::CObject, public IEventConnection {
public:
    class CSignalDelete : public wxObject {
    public:
        explicit CSignalDelete(bool* sourceGone) : m_sourceGone(sourceGone) {}
        ~CSignalDelete() override { *m_sourceGone = true; }

    private:
        bool* m_sourceGone;
    };

    // Connects at once; takes the sink.
    CWXEventConnection(wxEvtHandler* source, CEventHandlerWXAdapterBase* sink, wxEventType eventType, int id,
                       int lastId);
    ~CWXEventConnection() override;
    CWXEventConnection(const CWXEventConnection&) = delete;
    CWXEventConnection& operator=(const CWXEventConnection&) = delete;

    bool isConnected() override;
    void disconnect() override;

private:
    CSignalDelete* m_marker;
    bool m_sourceGone = false;
    wxEvtHandler* m_source;
    CEventHandlerWXAdapterBase* m_sink;
    wxEventType m_eventType;
    int m_id;
    int m_lastId;
    bool m_connected = false;
};

} // namespace wxutil
