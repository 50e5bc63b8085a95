#pragma once
// The character ranges of a text with their own font, colours and lines, for
// CDCHelper::drawStyledText. A new style is one item over the whole text;
// each range set later is merged in, its attributes winning where it
// overlaps, and the list stays ordered without gaps or overlaps.

#include <wx/colour.h>
#include <wx/font.h>

#include "peru/CObject.h"
#include "peru/P.h"
#include "wxutil/CDCStyleItem.h"

namespace wxutil {

class CDCStyle : public peru::CObject {
public:
    CDCStyle();

    void setFont(int start, int length, const wxFont& font);
    void setForeground(int start, int length, const wxColour& colour);
    void setBackground(int start, int length, const wxColour& colour);
    void setFlags(int start, int length, int flags);
    // Merges the item (without a next item) into the list.
    void insert(const peru::P<CDCStyleItem>& item);

    const CDCStyleItem* getHead() const { return m_head.get(); }

    // Inserts the item into the list that starts with first; returns the
    // list's new first item.
    static peru::P<CDCStyleItem> insert(const peru::P<CDCStyleItem>& first, const peru::P<CDCStyleItem>& item);

private:
    peru::P<CDCStyleItem> m_head;
};

} // namespace wxutil
