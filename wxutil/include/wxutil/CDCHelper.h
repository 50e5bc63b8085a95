#pragma once
// Measures, shortens, wraps and draws multi-line texts for the wx controls.
// It owns a small memory DC on which texts are measured when no DC of a
// window is at hand; drawing takes the caller's DC. A font argument equal to
// wxNullFont keeps the DC's font; a font given to the measuring operations
// stays set on the measuring DC. GUI thread only. Controls make their own;
// the global object factory keeps one process-wide instance.

#include <memory>

#include <wx/dc.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "peru/CObject.h"

class wxBitmap;
class wxMemoryDC;

namespace wxutil {

class CDCStyle;
class CDCStyleItem;

class CDCHelper : public peru::CObject {
public:
    static constexpr int MEASURE_BITMAP_SIZE = 100;

    CDCHelper();
    ~CDCHelper() override;
    CDCHelper(const CDCHelper&) = delete;
    CDCHelper& operator=(const CDCHelper&) = delete;

    // Lines split at "\n" (an empty line between two breaks counts, a trailing
    // break adds none), each drawn below the one before unless measureOnly.
    // The widest line's width and the sum of the heights.
    wxSize drawLines(wxDC& dc, const wxString& text, int x, int y, const wxFont& font, bool measureOnly);
    // The same with each line centred in the band of the width.
    wxSize drawCenteredLines(wxDC& dc, const wxString& text, int x, int y, int width, const wxFont& font,
                             bool measureOnly);
    wxSize measureLines(const wxString& text, const wxFont& font);
    // The text without trailing blanks whose last line is shortened with
    // "..." to fit the width; only the last line is ever shortened.
    wxString shortenText(const wxString& text, int maxWidth, const wxFont& font);
    // The text with line breaks inserted so that no line is wider than the
    // width where that is possible; breaks of the input are kept.
    wxString wrapText(const wxString& text, int maxWidth, const wxFont& font);

    // The text in the item's font and colours, with its lines (bit 0
    // underline, bit 1 strike-through) in red; the DC's settings are
    // restored afterwards.
    wxSize drawStyleItemText(wxDC& dc, const wxString& text, int x, int y, const CDCStyleItem& item,
                             bool measureOnly);
    // The text range by range as the style describes it.
    wxSize drawStyledText(wxDC& dc, const wxString& text, int x, int y, const CDCStyle& style, bool measureOnly);

    wxDC& getMeasureDC();

private:
    std::unique_ptr<wxBitmap> m_bitmap;
    std::unique_ptr<wxMemoryDC> m_measureDC;
};

} // namespace wxutil
