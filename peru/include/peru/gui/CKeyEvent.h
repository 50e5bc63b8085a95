#pragma once
// A key event as the core windows make it from key messages.

#include "peru/gui/IKeyEvent.h"
#include "peru/gui/TEvent.h"

namespace peru::gui {

class CKeyEvent : public TEvent<IKeyEvent> {
public:
    CKeyEvent(IBase* source, int type, int keyCode)
        : TEvent(source), m_type(type), m_keyCode(keyCode) {}

    int getType() const override { return m_type; }
    int getKeyCode() const override { return m_keyCode; }

private:
    int m_type;
    int m_keyCode;
};

}  // namespace peru::gui
