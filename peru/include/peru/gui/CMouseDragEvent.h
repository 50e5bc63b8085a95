#pragma once
// One step of a drag (start, move or end); the start position is where the
// button went down.

#include "peru/gui/IMouseDragEvent.h"
#include "peru/gui/TEvent.h"

namespace peru::gui {

class CMouseDragEvent : public TEvent<IMouseDragEvent> {
public:
    CMouseDragEvent(IBase* source, const CPoint& startPosition, const CPoint& position, int button)
        : TEvent(source), m_startPosition(startPosition), m_position(position), m_button(button) {}

    CPoint getStartPosition() const override { return m_startPosition; }
    CPoint getPosition() const override { return m_position; }
    int getButton() const override { return m_button; }

private:
    CPoint m_startPosition;
    CPoint m_position;
    int m_button;
};

}  // namespace peru::gui
