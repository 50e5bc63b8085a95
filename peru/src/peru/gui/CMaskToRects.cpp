/*
 * Breaks a mask, stored as one byte per cell in rows where a nonzero byte means set, into
 * rectangles that cover its set cells, sorted by y and then by x. convert checks the mask and
 * borrows its data. It then gathers per-column flags over all rows, splits the whole area into
 * runs of equal columns, and splits each mixed run into runs of rows. gatherColumns must run
 * before split, because readLine and lineEqualsPattern read its flags whenever isGathered holds.
 * The mask data and the m_pattern scratch buffer are held only while convert runs.
 */
#include "peru/gui/CMaskToRects.h"

#include <algorithm>

#include "peru/ILogManager.h"
#include "peru/gui/IShapeMask.h"

namespace peru::gui {

namespace {

// The lines from first to end (exclusive) with their cells.
CRect strip(bool columns, int32_t first, int32_t end, int32_t cellStart, int32_t cellCount) {
    // With columns true, first to end are x positions and the cells are y positions; for example,
    // strip(true, 1, 3, 0, 2) gives CRect(1, 0, 2, 2).
    return columns ? CRect(first, cellStart, end - first, cellCount)
                   : CRect(cellStart, first, cellCount, end - first);
}

}  // namespace

CMaskToRects::CMaskToRects() : m_rects(10) {}

CMaskToRects::~CMaskToRects() = default;

void CMaskToRects::convert(const IShapeMask& mask) {
    // Earlier results are dropped first, so any early return below leaves no rectangle at all.
    clear();
    const CSize size = mask.getSize();
    const uint8_t* data = mask.getData();
    // Null data is refused only when there are cells to read; an empty mask with null data reaches
    // the zero-size return below and logs no warning.
    if (size.width < 0 || size.height < 0 || (!data && size.width > 0 && size.height > 0)) {
        getLogManager()->logWarning(String("peru.gui.CMaskToRects"),
                                    String("A window-shape mask with a negative size or without "
                                           "data gives no rectangle."));
        return;
    }
    if (size.width == 0 || size.height == 0) return;
    m_data = data;
    m_width = size.width;
    m_height = size.height;
    // There is one entry per column for gatherColumns and the gathered reads. The same entries, up
    // to the longer side, also hold the PATTERN bit when storeLine copies a line of either axis.
    m_pattern.assign(static_cast<size_t>(std::max(size.width, size.height)), 0);
    gatherColumns();
    split(Axis::COLUMNS, CRect(0, 0, size.width, size.height));
    m_pattern.clear();
    m_pattern.shrink_to_fit();
    // The mask is only borrowed, so no pointer into it survives convert.
    m_data = nullptr;
    // The comparator returns -1, 0 or 1 and orders by top edge, then by left edge.
    m_rects.sort([](const CRect& a, const CRect& b) {
        if (a.y != b.y) return a.y < b.y ? -1 : 1;
        if (a.x != b.x) return a.x < b.x ? -1 : 1;
        return 0;
    });
}

void CMaskToRects::clear() { m_rects.setCount(0); }

int CMaskToRects::getCount() const { return m_rects.getCount(); }

CRect CMaskToRects::getRect(int index) const { return m_rects[index]; }

// For each column x, this ORs in a flag from every row: ANY_SET for a set cell, ANY_CLEAR for a
// clear one and, for x above 0, DIFFERS_FROM_LEFT where the cell differs from its left neighbour.
// A column without DIFFERS_FROM_LEFT equals the column before it in every row.
void CMaskToRects::gatherColumns() {
    const std::size_t width = static_cast<std::size_t>(m_width);
    int32_t* columns = m_pattern.data();
    for (int32_t y = 0; y < m_height; ++y) {
        const uint8_t* row = m_data + static_cast<std::size_t>(y) * width;
        // Column 0 has no left neighbour, so it never gets DIFFERS_FROM_LEFT.
        columns[0] |= row[0] != 0 ? ANY_SET : ANY_CLEAR;
        // Written without branches so that the compiler can vectorise it.
        for (std::size_t x = 1; x < width; ++x) {
            const int32_t set = row[x] != 0;
            const int32_t leftSet = row[x - 1] != 0;
            columns[x] |= set * ANY_SET + (1 - set) * ANY_CLEAR + (set ^ leftSet) * DIFFERS_FROM_LEFT;
        }
    }
}

// Runs of clear lines are dropped, each run of set lines gives one rectangle
// across the area, and each run of lines equal to a mixed line is split the
// other way; within such a run every line of the other way is clear or set,
// so the splitting never goes deeper than that.
void CMaskToRects::split(Axis axis, const CRect& area) {
    const bool columns = axis == Axis::COLUMNS;
    const Axis across = columns ? Axis::ROWS : Axis::COLUMNS;
    // The cells are the range of the other coordinate that every line in this area spans.
    const Cells cells = columns ? Cells{area.y, area.height} : Cells{area.x, area.width};
    const int32_t end = columns ? area.x + area.width : area.y + area.height;
    int32_t line = columns ? area.x : area.y;
    // Take a 3 x 2 mask with rows 1 1 0 and 1 0 0. Column 0 is SET and gives CRect(0, 0, 1, 2).
    // Column 1 is MIXED, and the run stops because column 2 differs from it. Splitting the strip
    // (1, 0, 1, 2) by rows then gives CRect(1, 0, 1, 1). Column 2 is CLEAR and is dropped.
    while (line < end) {
        const Line first = readLine(axis, line, cells);
        int32_t runEnd = line + 1;
        if (first == Line::MIXED) {
            // This copies the mixed line into the PATTERN bits, unless the gathered flags already
            // stand in for it.
            storeLine(axis, line, cells);
            while (runEnd < end && lineEqualsPattern(axis, runEnd, cells)) ++runEnd;
            split(across, strip(columns, line, runEnd, cells.start, cells.count));
        } else {
            while (runEnd < end && readLine(axis, runEnd, cells) == first) ++runEnd;
            if (first == Line::SET) m_rects.add(strip(columns, line, runEnd, cells.start, cells.count));
        }
        line = runEnd;
    }
}

// Returns the first cell's address and the byte step between cells: a column steps a whole row
// width, and a row steps one byte.
CMaskToRects::Stride CMaskToRects::stride(Axis axis, int32_t line, int32_t start) const {
    const std::size_t width = static_cast<std::size_t>(m_width);
    if (axis == Axis::COLUMNS) {
        return {m_data + static_cast<std::size_t>(start) * width + static_cast<std::size_t>(line), width};
    }
    return {m_data + static_cast<std::size_t>(line) * width + static_cast<std::size_t>(start), 1};
}

// With gathered flags, the flags from all rows decide the result. Otherwise every cell is compared
// with the first one, and the first difference ends the loop as MIXED.
CMaskToRects::Line CMaskToRects::readLine(Axis axis, int32_t line, const Cells& cells) const {
    if (isGathered(axis, cells)) {
        const int32_t column = m_pattern[static_cast<std::size_t>(line)];
        if ((column & ANY_SET) && (column & ANY_CLEAR)) return Line::MIXED;
        return (column & ANY_SET) ? Line::SET : Line::CLEAR;
    }
    const Stride at = stride(axis, line, cells.start);
    const bool set = at.first[0] != 0;
    const uint8_t* cell = at.first;
    for (int32_t i = 1; i < cells.count; ++i) {
        cell += at.step;
        if ((*cell != 0) != set) return Line::MIXED;
    }
    return set ? Line::SET : Line::CLEAR;
}

void CMaskToRects::storeLine(Axis axis, int32_t line, const Cells& cells) {
    if (isGathered(axis, cells)) return;
    const Stride at = stride(axis, line, cells.start);
    const uint8_t* cell = at.first;
    for (int32_t i = 0; i < cells.count; ++i, cell += at.step) {
        int32_t& entry = m_pattern[static_cast<std::size_t>(i)];
        // Only the PATTERN bit is replaced, so the gathered flags stored in the same entry
        // survive.
        entry = (entry & ~PATTERN) | (*cell != 0 ? PATTERN : 0);
    }
}

bool CMaskToRects::lineEqualsPattern(Axis axis, int32_t line, const Cells& cells) const {
    // With gathered flags, a line matches when it equals its left neighbour. Because the run grows
    // only while this holds, every column in the run equals the run's first column.
    if (isGathered(axis, cells)) return !(m_pattern[static_cast<std::size_t>(line)] & DIFFERS_FROM_LEFT);
    const Stride at = stride(axis, line, cells.start);
    const uint8_t* cell = at.first;
    for (int32_t i = 0; i < cells.count; ++i, cell += at.step) {
        if ((*cell != 0 ? PATTERN : 0) != (m_pattern[static_cast<std::size_t>(i)] & PATTERN)) return false;
    }
    return true;
}

}  // namespace peru::gui
