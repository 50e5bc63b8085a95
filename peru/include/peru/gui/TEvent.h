#pragma once
// The common part of the input event classes: the source, referenced for
// the event's lifetime.

#include "peru/CObject.h"
#include "peru/IEvent.h"

namespace peru::gui {

template <class Interface>
class TEvent : public CObject, public virtual Interface {
public:
    explicit TEvent(IBase* source) : m_source(source) {}

    P<IBase> getSource() const override { return m_source; }

private:
    P<IBase> m_source;
};

}  // namespace peru::gui
