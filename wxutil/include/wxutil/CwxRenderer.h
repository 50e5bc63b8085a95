#pragma once
// The program's renderer: splitter sashes are flat bars of the button-face
// colour, the same when hovered or dragged; everything else is the
// platform's.

#include <wx/colour.h>
#include <wx/renderer.h>

namespace wxutil {

class CwxRenderer : public wxDelegateRendererNative {
public:
    static constexpr int SASH_WIDTH = 5;

    CwxRenderer();

    void DrawSplitterSash(wxWindow* window, wxDC& dc, const wxSize& size, wxCoord position,
                          wxOrientation orientation, int flags = 0) override;

private:
    wxColour m_sashColour;
    int m_sashWidth = SASH_WIDTH;
};

} // namespace wxutil
