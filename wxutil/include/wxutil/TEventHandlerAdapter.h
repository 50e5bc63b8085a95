#pragma once
// Calls a member function of its owner with the event cast to the handler's
// event class.

#include "wxutil/CEventHandlerWXAdapterBase.h"

namespace wxutil {

template <class Owner, class Method, class Event, class Base = CEventHandlerWXAdapterBase>
class TEventHandlerAdapter : public Base {
public:
    TEventHandlerAdapter(Owner* owner, Method method) : m_owner(owner), m_method(method) {}

    void handleEvent(wxEvent& event) override { (m_owner->*m_method)(static_cast<Event&>(event)); }

private:
    Owner* m_owner;
    Method m_method;
};

} // namespace wxutil
