#pragma once
// The pointer entered (type 0) or left (type 1) a window.

#include "peru/gui/IMouseCrossEvent.h"
#include "peru/gui/TEvent.h"

namespace peru::gui {

class CMouseCrossEvent : public TEvent<IMouseCrossEvent> {
public:
    static constexpr int ENTERED = 0;
    static constexpr int LEFT = 1;

    CMouseCrossEvent(IBase* source, int type) : TEvent(source), m_type(type) {}

    int getType() const override { return m_type; }

private:
    int m_type;
};

}  // namespace peru::gui
