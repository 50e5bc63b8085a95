#pragma once
// A mouse-button event: a press gives type 0, a release type 1 then 2, a
// double click type 0 then 3, each with the same button and position.

#include "peru/gui/IMouseButtonEvent.h"
#include "peru/gui/TEvent.h"

namespace peru::gui {

class CMouseButtonEvent : public TEvent<IMouseButtonEvent> {
public:
    CMouseButtonEvent(IBase* source, int type, int button, const CPoint& position)
        : TEvent(source), m_type(type), m_button(button), m_position(position) {}

    int getType() const override { return m_type; }
    int getButton() const override { return m_button; }
    CPoint getPosition() const override { return m_position; }

private:
    int m_type;
    int m_button;
    CPoint m_position;
};

}  // namespace peru::gui
