#pragma once
// A drag over a window; the window's drop target keeps one such event for a
// whole drag and updates its position and drop effect before each
// notification.

#include "peru/IMultiFormatData.h"
#include "peru/gui/IDragDropTargetEvent.h"
#include "peru/gui/TEvent.h"

namespace peru::gui {

class CDragDropTargetEvent : public TEvent<IDragDropTargetEvent> {
public:
    CDragDropTargetEvent(IBase* source, IMultiFormatData* data, const CPoint& position,
                         int dropEffect)
        : TEvent(source), m_data(data), m_position(position), m_dropEffect(dropEffect) {}

    void setPosition(const CPoint& position) { m_position = position; }
    void setDropEffect(int dropEffect) { m_dropEffect = dropEffect; }

    P<IMultiFormatData> getData() const override { return m_data; }
    CPoint getPosition() const override { return m_position; }
    int getDropEffect() const override { return m_dropEffect; }

private:
    P<IMultiFormatData> m_data;
    CPoint m_position;
    int m_dropEffect;
};

}  // namespace peru::gui
