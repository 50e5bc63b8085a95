#pragma once
// A pointer move without a drag.

#include "peru/gui/IMouseMoveEvent.h"
#include "peru/gui/TEvent.h"

namespace peru::gui {

class CMouseMoveEvent : public TEvent<IMouseMoveEvent> {
public:
    CMouseMoveEvent(IBase* source, const CPoint& position) : TEvent(source), m_position(position) {}

    CPoint getPosition() const override { return m_position; }

private:
    CPoint m_position;
};

}  // namespace peru::gui
