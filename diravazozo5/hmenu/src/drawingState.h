#pragma once
// Saves a drawing's state (clip, origin, font) and its opacity for the
// lifetime of the object, and offers the colour and opacity changes the
// items make in between.

#include <cstdint>

#include "peru/P.h"
#include "peru/gui/IDraw.h"
#include "peru/gui/IDrawState.h"

namespace diravazozo5::hmenu {

class DrawingState {
public:
    explicit DrawingState(peru::gui::IDraw* draw) : m_draw(draw), m_saved(draw->saveState()), m_opacity(draw->getOpacity()) {}
    ~DrawingState() {
        m_draw->setOpacity(m_opacity);
        m_draw->restoreState(m_saved);
    }
    DrawingState(const DrawingState&) = delete;
    DrawingState& operator=(const DrawingState&) = delete;

    // The opacity the drawing had when the state was saved.
    double savedOpacity() const { return m_opacity; }
    void setOpacity(double opacity) { m_draw->setOpacity(opacity); }
    void multiplyOpacity(double factor) { m_draw->setOpacity(m_draw->getOpacity() * factor); }
    // Red in bits 0 to 7, green 8 to 15, blue 16 to 23.
    void setColor(uint32_t color) { m_draw->setColor(color); }

private:
    peru::gui::IDraw* m_draw;
    peru::P<peru::gui::IDrawState> m_saved;
    double m_opacity;
};

} // namespace diravazozo5::hmenu
