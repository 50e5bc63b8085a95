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

    // Bits of a pattern buffer entry. Bit 0 is the pattern of the line being
    // compared; the others describe the whole column at that index, gathered
    // row by row before splitting, because reading a column of a large mask
    // cell by cell misses the cache at every cell.
    static constexpr int32_t PATTERN = 1;
    static constexpr int32_t ANY_SET = 2;
    static constexpr int32_t ANY_CLEAR = 4;
    static constexpr int32_t DIFFERS_FROM_LEFT = 8;

    void gatherColumns();
    // Whether the line is a whole column, described by the gathered bits.
    bool isGathered(Axis axis, const Cells& cells) const {
        return axis == Axis::COLUMNS && cells.start == 0 && cells.count == m_height;
    }
    void split(Axis axis, const CRect& area);
    Line readLine(Axis axis, int32_t line, const Cells& cells) const;
    // Stores the line's pattern in the pattern buffer.
    void storeLine(Axis axis, int32_t line, const Cells& cells);
    // Whether the line equals the stored one; the lines from the stored one
    // up to this one are all equal to it.
    bool lineEqualsPattern(Axis axis, int32_t line, const Cells& cells) const;
    // The first cell of the line and the distance from one cell to the next.
    struct Stride {
        const uint8_t* first;
        std::size_t step;
    };
    Stride stride(Axis axis, int32_t line, int32_t start) const;

    TSimpleArray<CRect> m_rects;
    // While convert runs, one entry per row or column: the stored pattern and
    // the gathered bits of the columns.
    std::vector<int32_t> m_pattern;
    const uint8_t* m_data = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
};

}  // namespace peru::gui
