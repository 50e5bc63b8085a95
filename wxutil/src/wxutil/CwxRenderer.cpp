#include "wxutil/CwxRenderer.h"

#include <wx/dc.h>
#include <wx/settings.h>

namespace wxutil {

// The platform's own renderer: asking for the current one here would ask the
// traits that are making this one.
CwxRenderer::CwxRenderer()
    : wxDelegateRendererNative(wxRendererNative::GetDefault()),
      m_sashColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)) {}

void CwxRenderer::DrawSplitterSash(wxWindow*, wxDC& dc, const wxSize& size, wxCoord position,
                                   wxOrientation orientation, int) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(m_sashColour, wxBRUSHSTYLE_SOLID));
    if (orientation == wxVERTICAL) {
        dc.DrawRectangle(position, 0, m_sashWidth, size.GetHeight());
    } else {
        dc.DrawRectangle(0, position, size.GetWidth(), m_sashWidth);
    }
}

} // namespace wxutil
