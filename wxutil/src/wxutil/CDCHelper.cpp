/*
 * Measures, shortens, wraps and draws multi-line and styled text on device contexts. A private
 * memory DC over a MEASURE_BITMAP_SIZE square bitmap, starting with the default GUI font, does the
 * measuring. shortenText, wrapText and measureLines set any valid font they get on that DC and
 * leave it there. Lines are split at "\n" and stacked by their measured heights. Styled text walks
 * a CDCStyle's item chain, drawing each item's slice with its own font, colours and red
 * decorations, and restores the DC's text state after each piece.
 */
#include "wxutil/CDCHelper.h"

#include <algorithm>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

#include "wxutil/CDCStyle.h"

namespace wxutil {

namespace {

// Room for the per-character widths, so that most texts fill the array without growing it.
constexpr int PARTIAL_EXTENTS_RESERVE = 1000;
const wxString ELLIPSIS = "...";

// The lines of a text split at "\n"; a text that ends with a break (or is
// empty) has no line after it.
std::vector<wxString> splitLines(const wxString& text, bool keepBreaks) {
    std::vector<wxString> lines;
    size_t start = 0;
    while (start < text.length()) {
        const size_t end = text.find('\n', start);
        if (end == wxString::npos) {
            lines.push_back(text.Mid(start));
            break;
        }
        // An empty line between two breaks becomes an empty piece: "a\n\nb" gives "a", "", "b"
        // when breaks are not kept.
        lines.push_back(text.Mid(start, end - start + (keepBreaks ? 1 : 0)));
        start = end + 1;
    }
    return lines;
}

// Pieces that end after the separator, each keeping it; the last may not.
std::vector<wxString> splitKeeping(const wxString& text, wxUniChar separator) {
    std::vector<wxString> pieces;
    wxString piece;
    for (wxUniChar c : text) {
        piece += c;
        if (c == separator) {
            pieces.push_back(piece);
            piece.clear();
        }
    }
    // "ab cd" split at ' ' gives "ab " and "cd"; a text ending in the separator gives no empty
    // last piece.
    if (!piece.empty()) pieces.push_back(piece);
    return pieces;
}

wxString trimmedEnd(wxString text) {
    // Trim(true) drops trailing white space, line breaks included.
    return text.Trim(true);
}

wxCoord widthOf(wxDC& dc, const wxString& text) {
    return dc.GetTextExtent(text).GetWidth();
}

// GTK measures an empty text as 0 x 0; an empty line still takes a line.
wxSize lineExtent(wxDC& dc, const wxString& line) {
    if (line.empty()) return wxSize(0, dc.GetCharHeight());
    return dc.GetTextExtent(line);
}

} // namespace

// The DC selects m_bitmap, so the bitmap has to exist before the DC is built from it.
CDCHelper::CDCHelper()
    : m_bitmap(std::make_unique<wxBitmap>(MEASURE_BITMAP_SIZE, MEASURE_BITMAP_SIZE)),
      m_measureDC(std::make_unique<wxMemoryDC>(*m_bitmap)) {
    m_measureDC->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
}

CDCHelper::~CDCHelper() {
    // Destroys the DC while the bitmap it has selected still exists.
    m_measureDC.reset();
}

wxDC& CDCHelper::getMeasureDC() {
    return *m_measureDC;
}

// Each line is drawn below the previous one by that line's measured height. The result is the
// widest line by the summed heights. With measureOnly nothing is drawn, but a valid font is still
// set on dc and stays set.
wxSize CDCHelper::drawLines(wxDC& dc, const wxString& text, int x, int y, const wxFont& font, bool measureOnly) {
    if (font.IsOk()) dc.SetFont(font);
    wxSize total(0, 0);
    for (const wxString& line : splitLines(text, false)) {
        const wxSize size = lineExtent(dc, line);
        if (!measureOnly) dc.DrawText(line, x, y + total.GetHeight());
        total.SetWidth(std::max(total.GetWidth(), size.GetWidth()));
        total.SetHeight(total.GetHeight() + size.GetHeight());
    }
    return total;
}

wxSize CDCHelper::drawCenteredLines(wxDC& dc, const wxString& text, int x, int y, int width, const wxFont& font,
                                    bool measureOnly) {
    if (font.IsOk()) dc.SetFont(font);
    wxSize total(0, 0);
    for (wxString line : splitLines(text, true)) {
        if (line.EndsWith("\n")) line.RemoveLast();
        const wxSize size = lineExtent(dc, line);
        if (!measureOnly) dc.DrawText(line, x + width / 2 - size.GetWidth() / 2, y + total.GetHeight());
        total.SetWidth(std::max(total.GetWidth(), size.GetWidth()));
        total.SetHeight(total.GetHeight() + size.GetHeight());
    }
    return total;
}

wxSize CDCHelper::measureLines(const wxString& text, const wxFont& font) {
    return drawLines(*m_measureDC, text, 0, 0, font, true);
}

wxString CDCHelper::shortenText(const wxString& text, int maxWidth, const wxFont& font) {
    if (text.empty()) return text;
    const wxString trimmed = trimmedEnd(text);
    if (trimmed.empty()) return trimmed;
    if (font.IsOk()) m_measureDC->SetFont(font);

    // Only the text after the last break is shortened; the lines before it, together with that
    // break, are kept whole in head.
    const size_t lastBreak = trimmed.rfind('\n');
    const size_t start = lastBreak == wxString::npos ? 0 : lastBreak + 1;
    const wxString head = trimmed.Left(start);
    wxString tail = trimmed.Mid(start);

    const int available = maxWidth - widthOf(*m_measureDC, ELLIPSIS);
    // When not even the ellipsis fits, or the last line is empty, only the earlier lines come
    // back.
    if (available < 1 || tail.empty()) return head;

    wxArrayInt widths;
    widths.reserve(PARTIAL_EXTENTS_RESERVE);
    // widths[i] is the width of the first i + 1 characters, so the last entry is the width of the
    // whole tail.
    if (m_measureDC->GetPartialTextExtents(tail, widths)) {
        // With widths [10, 20, 30, 40], a maxWidth of 40 or more returns the text unshortened.
        if (widths.empty() || maxWidth >= widths.back()) return head + tail;
        // The first prefix that reaches the available width decides; the
        // back-off then keeps the longest shorter one that leaves room.
        size_t i = 0;
        for (; i < widths.size(); ++i) {
            if (widths[i] >= maxWidth) {
                // A first prefix that overshoots maxWidth makes the scan step back one index,
                // unless it is already at index 0.
                if (widths[i] > maxWidth && i > 0) --i;
                break;
            }
            if (widths[i] == available) return head + tail.Left(i) + ELLIPSIS;
            if (widths[i] > available) break;
        }
        // The back-off walks down from the stopping index to 1 and returns at the first width that
        // leaves room for the ellipsis. Index 0 is never tried, so when nothing fits only head is
        // returned.
        for (size_t back = std::min(i, widths.size() - 1); back >= 1; --back) {
            if (widths[back] <= available) return head + tail.Left(back) + ELLIPSIS;
        }
        return head;
    }

    // Without partial extents, characters come off the end one at a time until the remaining text
    // plus the ellipsis fits. The ellipsis is added only when something was removed and something
    // is left.
    bool removed = false;
    while (!tail.empty() && widthOf(*m_measureDC, tail + ELLIPSIS) > maxWidth) {
        tail.RemoveLast();
        removed = true;
    }
    if (removed && !tail.empty()) tail += ELLIPSIS;
    return head + tail;
}

wxString CDCHelper::wrapText(const wxString& text, int maxWidth, const wxFont& font) {
    if (font.IsOk()) m_measureDC->SetFont(font);
    wxString result;
    // Drops the trailing spaces that words keep from splitKeeping before the break is added.
    const auto breakLine = [&result]() {
        result.Trim(true);
        result += "\n";
    };
    // Each source line keeps its break, which reaches result with that line's last word, so the
    // line width starts again at 0.
    for (const wxString& line : splitLines(text, true)) {
        int lineWidth = 0;
        for (const wxString& word : splitKeeping(line, ' ')) {
            wxString measured = word;
            measured.Replace("\n", "");
            const int width = widthOf(*m_measureDC, measured);
            if (lineWidth > 0) {
                // With maxWidth 50, "aaa " at 30 followed by "bbb" at 25 gives 55, so a break
                // comes first: "aaa\nbbb".
                if (lineWidth + width <= maxWidth) {
                    result += word;
                    lineWidth += width;
                    continue;
                }
                breakLine();
                lineWidth = 0;
            }
            if (width <= maxWidth) {
                result += word;
                lineWidth += width;
                continue;
            }
            // A word wider than a whole line is cut by characters. Each piece grows until one more
            // character would pass maxWidth, and a single character wider than maxWidth still
            // forms a piece.
            wxString piece;
            for (wxUniChar c : word) {
                if (!piece.empty() && widthOf(*m_measureDC, piece + c) > maxWidth) {
                    result += piece;
                    breakLine();
                    piece.clear();
                }
                piece += c;
            }
            if (!piece.empty()) {
                result += piece;
                // Words that follow continue on the line after the word's last piece.
                lineWidth = widthOf(*m_measureDC, piece);
            }
        }
    }
    // The final trim removes trailing spaces and breaks.
    return trimmedEnd(result);
}

wxSize CDCHelper::drawStyleItemText(wxDC& dc, const wxString& text, int x, int y, const CDCStyleItem& item,
                                    bool measureOnly) {
    // The text state is saved here and restored below, so each item's colours and font affect only
    // its own text.
    const wxColour foreground = dc.GetTextForeground();
    const wxColour background = dc.GetTextBackground();
    const int mode = dc.GetBackgroundMode();
    const wxFont font = dc.GetFont();
    if (item.hasForeground()) dc.SetTextForeground(item.getForeground());
    if (item.hasBackground()) {
        dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
        dc.SetTextBackground(item.getBackground());
    }
    const wxSize size = drawLines(dc, text, x, y, item.getFont(), measureOnly);
    if (!measureOnly && item.getFlags() != 0) {
        // Decorations use a one-pixel red pen, and the pen is not saved.
        dc.SetPen(wxPen(*wxRED, 1, wxPENSTYLE_SOLID));
        const int right = x + size.GetWidth() - 1;
        if (item.getFlags() & CDCStyleItem::UNDERLINE) {
            const int lineY = y + size.GetHeight() - 1;
            dc.DrawLine(x, lineY, right, lineY);
        }
        if (item.getFlags() & CDCStyleItem::STRIKE_THROUGH) {
            // The strike-through lies one pixel below the middle: a height of 16 puts it at y + 9.
            const int lineY = y + size.GetHeight() / 2 + 1;
            dc.DrawLine(x, lineY, right, lineY);
        }
    }
    dc.SetTextForeground(foreground);
    dc.SetTextBackground(background);
    dc.SetBackgroundMode(mode);
    dc.SetFont(font);
    return wxSize(std::max(0, size.GetWidth()), std::max(0, size.GetHeight()));
}

wxSize CDCHelper::drawStyledText(wxDC& dc, const wxString& text, int x, int y, const CDCStyle& style,
                                 bool measureOnly) {
    int cx = x;
    int lineTop = y;
    int maxRight = x;
    int maxBottom = y;
    for (const CDCStyleItem* item = style.getHead(); item; item = item->getNext()) {
        // "Qq" measures a line height that covers the font's ascent and descent, so even a short
        // piece takes a full line.
        const int qqHeight = drawStyleItemText(dc, "Qq", cx, lineTop, *item, true).GetHeight();
        // The line height starts afresh for every item.
        int lineMax = 0;
        // A length of -1 runs the item to the end of the text.
        const wxString segment = item->getLength() == -1 ? text.Mid(item->getStart())
                                                         : text.Mid(item->getStart(), item->getLength());
        for (const wxString& piece : splitKeeping(segment, '\n')) {
            wxString shown = piece;
            shown.Replace("\n", "");
            const wxSize size = drawStyleItemText(dc, shown, cx, lineTop, *item, measureOnly);
            cx += size.GetWidth();
            maxRight = std::max(maxRight, cx);
            lineMax = std::max({qqHeight, size.GetHeight(), lineMax});
            maxBottom = std::max(maxBottom, lineTop + lineMax);
            // For "ab\ncd" with a height of 16, "ab" is drawn at y. The break moves lineTop to y +
            // 16 and cx back to x, so "cd" is drawn at (x, y + 16) and the height comes to 32.
            if (piece.EndsWith("\n")) {
                lineTop += lineMax;
                lineMax = 0;
                cx = x;
            }
        }
    }
    // The size is measured from the starting point, covering every piece drawn.
    return wxSize(maxRight - x, maxBottom - y);
}

} // namespace wxutil
