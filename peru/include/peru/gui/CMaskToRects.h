#pragma once
// Turns a window-shape mask into a short list of disjoint rectangles that
// together cover exactly the pixels inside the mask, sorted by y, then x.
// Whole runs of equal columns and rows are grouped, so typical skins (curved
// corners, cut-outs along the edges) give few rectangles.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "peru/CObject.h"
#include "peru/TSimpleArray.h"
#include "peru/gui/CRect.h"

namespace peru::gui {

class IShapeMask;

class CMaskToRects : public CObject {
public:
    CMaskToRects();
    ~CMaskToRects() override;

    // Empties the list and fills it with the mask's rectangles. A mask with a
    // negative width or height, or without data, gives none.
    void convert(const IShapeMask& mask);
    void clear();
    int getCount() const;
    // index below getCount().
    CRect getRect(int index) const;

private:
    enum class Line { CLEAR, SET, MIXED };
    // Along COLUMNS each line is a column and its cells run downwards; along
    // ROWS each line is a row.
    enum class Axis { COLUMNS, ROWS };
    // The cells of every line of an area: start and count.
    struct Cells {
        int32_t start;
        int32_t count;
    };

    void split(Axis axis, const CRect& area);
    Line readLine(Axis axis, int32_t line, const Cells& cells) const;
    // Stores the line's pattern in the pattern buffer.
    void storeLine(Axis axis, int32_t line, const Cells& cells);
    bool lineEqualsPattern(Axis axis, int32_t line, const Cells& cells) const;
    bool cell(Axis axis, int32_t line, int32_t at) const {
        return axis == Axis::COLUMNS ? inside(line, at) : inside(at, line);
    }
    bool inside(int32_t x, int32_t y) const {
        return m_data[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
                      static_cast<std::size_t>(x)] != 0;
    }

    TSimpleArray<CRect> m_rects;
    // One flag per row or column while convert runs.
    std::vector<int32_t> m_pattern;
    const uint8_t* m_data = nullptr;
    int32_t m_width = 0;
};

}  // namespace peru::gui
