/*
 * Works out how many list rows a panel shows in its content height. When every visible row fits,
 * the list starts at contentTop and the offset argument is ignored. Otherwise the previous and
 * next buttons' heights are added, and rows are dropped until the total fits or a single row is
 * left. The list then starts below the previous button.
 */
#include "diravazozo5/hmenu/PanelRows.h"

#include <algorithm>

namespace diravazozo5::hmenu {

PanelRows PanelRows::compute(int contentTop, int contentHeight, int rowHeight, int visibleCount, int entryCount,
                             int previousHeight, int nextHeight, int offset) {
    PanelRows rows;
    rows.shownCount = visibleCount;
    rows.totalHeight = rowHeight * visibleCount;
    rows.listTop = contentTop;
    if (rows.totalHeight > contentHeight) {
        rows.columnScrolls = true;
        rows.totalHeight += previousHeight + nextHeight;
        // Ten rows of 30 in 200 with two 20-pixel buttons: 300 + 40 = 340, and dropping five rows
        // brings it to 190.
        while (rows.totalHeight > contentHeight && rows.shownCount >= 2) {
            --rows.shownCount;
            rows.totalHeight -= rowHeight;
        }
    }
    if (rows.columnScrolls) {
        // The offset is raised to at least shownCount - entryCount, so with 5 shown of 10, an
        // offset of -9 becomes -5.
        rows.offset = std::max(offset, rows.shownCount - entryCount);
        rows.listTop = contentTop + previousHeight;
    }
    rows.listBottom = rows.listTop + rows.shownCount * rowHeight;
    return rows;
}

} // namespace diravazozo5::hmenu
