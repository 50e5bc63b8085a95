#pragma once
// Gives an event handler connections of its events to its own member
// functions that end with it: the connections are kept in creation order and
// disconnected when the mixin goes.

#include <list>

#include <wx/event.h>

#include "peru/P.h"
#include "peru/createObject.h"
#include "wxutil/CWXEventConnection.h"
#include "wxutil/IEventConnection.h"
#include "wxutil/TEventHandlerAdapter.h"

namespace wxutil {

template <class Owner>
class TEventConnectorMixin {
public:
    // The owner is the handler whose events are watched.
    template <class Event>
    void connect(Owner* owner, void (Owner::*method)(Event&), wxEventType type, int id = wxID_ANY,
                 int lastId = wxID_ANY) {
        using Adapter = TEventHandlerAdapter<Owner, void (Owner::*)(Event&), Event>;
        m_connections.push_back(peru::createObject<CWXEventConnection>(
            __FILE__, __LINE__, owner, new Adapter(owner, method), type, id, lastId));
    }

    const std::list<peru::P<IEventConnection>>& getConnections() const { return m_connections; }

private:
    std::list<peru::P<IEventConnection>> m_connections;
};

} // namespace wxutil
