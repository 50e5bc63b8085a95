#pragma once
// One character range of a styled text with the attributes it sets: lines
// (underline, strike-through), font, text colour and background colour.
// Attributes not set are the system's defaults. Items form a list ordered by
// start without gaps or overlaps; a length of -1 reaches to the end.

#include <wx/colour.h>
#include <wx/font.h>

#include "peru/CObject.h"
#include "peru/P.h"

namespace wxutil {

class CDCStyleItem : public peru::CObject {
public:
    enum Flags : int { UNDERLINE = 1, STRIKE_THROUGH = 2 };

    CDCStyleItem(int start, int length);

    int getStart() const { return m_start; }
    int getLength() const { return m_length; }
    void setStart(int start) { m_start = start; }
    void setLength(int length) { m_length = length; }
    bool isEndless() const { return m_length == -1; }
    // start + length; meaningless for an endless item.
    int getEnd() const { return m_start + m_length; }

    int getFlags() const { return m_flags; }
    bool hasFlags() const { return m_hasFlags; }
    void setFlags(int flags);
    wxFont getFont() const { return m_font; }
    bool hasFont() const { return m_hasFont; }
    void setFont(const wxFont& font);
    wxColour getForeground() const { return m_foreground; }
    bool hasForeground() const { return m_hasForeground; }
    void setForeground(const wxColour& colour);
    wxColour getBackground() const { return m_background; }
    bool hasBackground() const { return m_hasBackground; }
    void setBackground(const wxColour& colour);

    CDCStyleItem* getNext() const { return m_next.get(); }
    const peru::P<CDCStyleItem>& getNextItem() const { return m_next; }
    void setNext(const peru::P<CDCStyleItem>& next) { m_next = next; }

    // The position lies from start up to and including start + length.
    bool covers(int position) const;
    // Takes every attribute the other item sets; flags are ORed.
    void merge(const CDCStyleItem& other);
    // Same range and next item, copies of the attributes set.
    peru::P<CDCStyleItem> clone() const;

private:
    int m_flags = 0;
    bool m_hasFlags = false;
    int m_start;
    int m_length;
    wxFont m_font;
    bool m_hasFont = false;
    wxColour m_foreground;
    bool m_hasForeground = false;
    wxColour m_background;
    bool m_hasBackground = false;
    peru::P<CDCStyleItem> m_next;
};

} // namespace wxutil
