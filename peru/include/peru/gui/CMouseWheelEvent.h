#pragma once
// A turn of the mouse wheel, in notches.

#include "peru/gui/IMouseWheelEvent.h"
#include "peru/gui/TEvent.h"

namespace peru::gui {

class CMouseWheelEvent : public TEvent<IMouseWheelEvent> {
public:
    // The system reports the wheel in units of 120 per notch.
    static constexpr double SYSTEM_UNITS_PER_NOTCH = 120.0;

    CMouseWheelEvent(IBase* source, double delta, int wheelKind, const CPoint& position)
        : TEvent(source), m_delta(delta), m_wheelKind(wheelKind), m_position(position) {}

    // The delta in notches of the system's wheel delta.
    static double notchesOf(int systemDelta) { return systemDelta / SYSTEM_UNITS_PER_NOTCH; }

    double getDelta() const override { return m_delta; }
    int getWheelKind() const override { return m_wheelKind; }
    CPoint getPosition() const override { return m_position; }

private:
    double m_delta;
    int m_wheelKind;
    CPoint m_position;
};

}  // namespace peru::gui
