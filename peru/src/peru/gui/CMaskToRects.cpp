#include "peru/gui/CMaskToRects.h"

#include <algorithm>

#include "peru/ILogManager.h"
#include "peru/gui/IShapeMask.h"

namespace peru::gui {

namespace {

// The lines from first to end (exclusive) with their cells.
CRect strip(bool columns, int32_t first, int32_t end, int32_t cellStart, int32_t cellCount) {
    return columns ? CRect(first, cellStart, end - first, cellCount)
                   : CRect(cellStart, first, cellCount, end - first);
}

}  // namespace

CMaskToRects::CMaskToRects() : m_rects(10) {}

CMaskToRects::~CMaskToRects() = default;

void CMaskToRects::convert(const IShapeMask& mask) {
    clear();
    const CSize size = mask.getSize();
    const uint8_t* data = mask.getData();
    if (size.width < 0 || size.height < 0 || (!data && size.width > 0 && size.height > 0)) {
        getLogManager()->logWarning(String("peru.gui.CMaskToRects"),
                                    String("A window-shape mask with a negative size or without "
                                           "data gives no rectangle."));
        return;
    }
    if (size.width == 0 || size.height == 0) return;
    m_data = data;
    m_width = size.width;
    m_pattern.assign(static_cast<size_t>(std::max(size.width, size.height)), 0);
    split(Axis::COLUMNS, CRect(0, 0, size.width, size.height));
    m_pattern.clear();
    m_pattern.shrink_to_fit();
    m_data = nullptr;
    m_rects.sort([](const CRect& a, const CRect& b) {
        if (a.y != b.y) return a.y < b.y ? -1 : 1;
        if (a.x != b.x) return a.x < b.x ? -1 : 1;
        return 0;
    });
}

void CMaskToRects::clear() { m_rects.setCount(0); }

int CMaskToRects::getCount() const { return m_rects.getCount(); }

CRect CMaskToRects::getRect(int index) const { return m_rects[index]; }

// Runs of clear lines are dropped, each run of set lines gives one rectangle
// across the area, and each run of lines equal to a mixed line is split the
// other way; within such a run every line of the other way is clear or set,
// so the splitting never goes deeper than that.
void CMaskToRects::split(Axis axis, const CRect& area) {
    const bool columns = axis == Axis::COLUMNS;
    const Axis across = columns ? Axis::ROWS : Axis::COLUMNS;
    const Cells cells = columns ? Cells{area.y, area.height} : Cells{area.x, area.width};
    const int32_t end = columns ? area.x + area.width : area.y + area.height;
    int32_t line = columns ? area.x : area.y;
    while (line < end) {
        const Line first = readLine(axis, line, cells);
        int32_t runEnd = line + 1;
        if (first == Line::MIXED) {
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

CMaskToRects::Line CMaskToRects::readLine(Axis axis, int32_t line, const Cells& cells) const {
    const bool set = cell(axis, line, cells.start);
    for (int32_t at = cells.start + 1; at < cells.start + cells.count; ++at) {
        if (cell(axis, line, at) != set) return Line::MIXED;
    }
    return set ? Line::SET : Line::CLEAR;
}

void CMaskToRects::storeLine(Axis axis, int32_t line, const Cells& cells) {
    for (int32_t i = 0; i < cells.count; ++i) {
        m_pattern[static_cast<std::size_t>(i)] = cell(axis, line, cells.start + i) ? 1 : 0;
    }
}

bool CMaskToRects::lineEqualsPattern(Axis axis, int32_t line, const Cells& cells) const {
    for (int32_t i = 0; i < cells.count; ++i) {
        if ((cell(axis, line, cells.start + i) ? 1 : 0) != m_pattern[static_cast<std::size_t>(i)]) return false;
    }
    return true;
}

}  // namespace peru::gui
