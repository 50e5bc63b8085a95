#pragma once
// How many equal rows of a sub-menu panel fit its content height, whether the
// column scrolls (a "previous" button above and a "next" button below the
// rows) and where the rows start, for a given scroll offset.

namespace diravazozo5::hmenu {

struct PanelRows {
    int shownCount = 0;
    bool columnScrolls = false;
    int totalHeight = 0;
    // 0 or negative: the first row shown is entry -offset.
    int offset = 0;
    int listTop = 0;
    int listBottom = 0;

    // rowHeight is at least 1; entryCount counts hidden entries too.
    static PanelRows compute(int contentTop, int contentHeight, int rowHeight, int visibleCount, int entryCount,
                             int previousHeight, int nextHeight, int offset);
    // The top of the i-th visible row.
    int rowTop(int index, int rowHeight) const { return listTop + (offset + index) * rowHeight; }
    // Whether the column can move by one row towards its start (+1) or its end (-1).
    bool canScrollTowardsStart() const { return offset < 0; }
    bool canScrollTowardsEnd(int visibleCount) const { return visibleCount - shownCount + offset > 0; }
};

} // namespace diravazozo5::hmenu
