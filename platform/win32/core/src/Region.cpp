/*
 * Stores a set of pixels as a list of pairwise disjoint, non-empty rectangles and runs set
 * operations on it. Union clips each new rectangle against every stored one, so only uncovered
 * pieces are added. Subtraction splits each piece around the cut with appendDifference, and
 * intersection keeps the pairwise overlaps. After unions, subtractions and region intersections,
 * coalesce merges rectangles that share a whole edge, which keeps the list short. Because pieces
 * never overlap, area can be summed rectangle by rectangle, and samePixels relies on that.
 */
#include <win32/Region.h>

#include <algorithm>

namespace win32core {

// Right and bottom edges are exclusive, so zero width, zero height or inverted edges mean no
// pixels.
bool rectIsEmpty(const RECT& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

RECT intersection(const RECT& a, const RECT& b) {
    RECT common{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
    // Disjoint inputs give an inverted box, returned as an empty zero rectangle instead; e.g.
    // {0,0,5,5} and {10,0,20,5} give left 10 and right 5.
    if (rectIsEmpty(common)) return RECT{0, 0, 0, 0};
    return common;
}

namespace {

// Appends the parts of piece outside cut: at most four rectangles.
void appendDifference(const RECT& piece, const RECT& cut, std::vector<RECT>& out) {
    // Top and bottom bands span the piece's full width, while left and right strips span only the
    // overlap's height, so the outputs never overlap. E.g. piece {0,0,10,10} and cut {3,3,6,6}
    // give {0,0,10,3}, {0,6,10,10}, {0,3,3,6} and {6,3,10,6}: 30+40+9+12 = 91 = 100-9.
    const RECT common = intersection(piece, cut);
    if (rectIsEmpty(common)) {
        out.push_back(piece);
        return;
    }
    if (piece.top < common.top) out.push_back(RECT{piece.left, piece.top, piece.right, common.top});
    if (common.bottom < piece.bottom) out.push_back(RECT{piece.left, common.bottom, piece.right, piece.bottom});
    if (piece.left < common.left) out.push_back(RECT{piece.left, common.top, common.left, common.bottom});
    if (common.right < piece.right) out.push_back(RECT{common.right, common.top, piece.right, common.bottom});
}

long long area(const std::vector<RECT>& rects) {
    long long total = 0;
    // Each product is widened to long long before multiplying so large rectangles cannot overflow.
    // The sum equals the pixel count only because the pieces are disjoint.
    for (const RECT& r : rects) total += static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
    return total;
}

} // namespace

Region::Region(const RECT& rect) {
    // An empty rectangle gives an empty list, which keeps the rule that no stored piece is empty.
    if (!rectIsEmpty(rect)) m_rects.push_back(rect);
}

RECT Region::bounds() const {
    if (m_rects.empty()) return RECT{0, 0, 0, 0};
    // Starts from the first piece rather than a zero box, so a region away from the origin is not
    // stretched to include (0,0).
    RECT box = m_rects.front();
    for (const RECT& r : m_rects) {
        box.left = std::min(box.left, r.left);
        box.top = std::min(box.top, r.top);
        box.right = std::max(box.right, r.right);
        box.bottom = std::max(box.bottom, r.bottom);
    }
    return box;
}

bool Region::contains(POINT point) const {
    return std::any_of(m_rects.begin(), m_rects.end(), [point](const RECT& r) {
        // Half-open test: a point on the right or bottom edge is outside.
        return point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
    });
}

bool Region::intersects(const RECT& rect) const {
    return std::any_of(m_rects.begin(), m_rects.end(),
                       [&rect](const RECT& r) { return !rectIsEmpty(intersection(r, rect)); });
}

bool Region::samePixels(const Region& other) const {
    // The overlap's area equals both areas only when each region lies within the other. E.g. two
    // 100-pixel regions sharing 60 pixels fail, since 60 is not 100.
    Region common = *this;
    common.intersect(other);
    return area(common.m_rects) == area(m_rects) && area(common.m_rects) == area(other.m_rects);
}

void Region::unite(const RECT& rect) {
    if (rectIsEmpty(rect)) return;
    // Clipping the new rectangle against each existing piece in turn leaves only pixels not yet
    // covered, so appending the survivors keeps the list disjoint. When nothing survives, the
    // region is unchanged and coalesce is skipped.
    std::vector<RECT> pieces{rect};
    for (const RECT& existing : m_rects) {
        std::vector<RECT> rest;
        for (const RECT& piece : pieces) appendDifference(piece, existing, rest);
        pieces.swap(rest);
        if (pieces.empty()) return;
    }
    m_rects.insert(m_rects.end(), pieces.begin(), pieces.end());
    coalesce();
}

void Region::unite(const Region& other) {
    for (const RECT& r : other.m_rects) unite(r);
}

void Region::subtract(const RECT& rect) {
    if (rectIsEmpty(rect)) return;
    std::vector<RECT> rest;
    for (const RECT& piece : m_rects) appendDifference(piece, rect, rest);
    m_rects.swap(rest);
    coalesce();
}

void Region::subtract(const Region& other) {
    // Each cut works on the pieces left by the previous cuts, and merging happens once at the end
    // rather than after every cut.
    for (const RECT& cut : other.m_rects) {
        std::vector<RECT> rest;
        for (const RECT& piece : m_rects) appendDifference(piece, cut, rest);
        m_rects.swap(rest);
    }
    coalesce();
}

void Region::intersect(const RECT& rect) {
    std::vector<RECT> kept;
    for (const RECT& piece : m_rects) {
        // Each overlap lies inside one disjoint piece, so the kept list stays disjoint.
        const RECT common = intersection(piece, rect);
        if (!rectIsEmpty(common)) kept.push_back(common);
    }
    m_rects.swap(kept);
}

void Region::intersect(const Region& other) {
    // Both lists are disjoint, so the pairwise intersections are too.
    std::vector<RECT> kept;
    for (const RECT& a : m_rects) {
        for (const RECT& b : other.m_rects) {
            const RECT common = intersection(a, b);
            if (!rectIsEmpty(common)) kept.push_back(common);
        }
    }
    m_rects.swap(kept);
    coalesce();
}

void Region::exclusiveOr(const Region& other) {
    // onlyOther is computed from this region before it shrinks. Subtracting first would take other
    // minus (this minus other), which still holds the shared pixels.
    Region onlyOther = other;
    onlyOther.subtract(*this);
    subtract(other);
    unite(onlyOther);
}

void Region::offset(int dx, int dy) {
    // A shift keeps shared edges shared, so no re-merge is needed.
    for (RECT& r : m_rects) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
}

// Joins rectangles that share a whole edge, so that repeated operations do
// not split a region into ever more pieces.
void Region::coalesce() {
    // Sorting makes merge candidates neighbours. Each rectangle is folded into the last kept one
    // when adjacent, and the pass reports whether anything merged.
    const auto mergePass = [this](auto order, auto adjacent, auto merge) {
        std::sort(m_rects.begin(), m_rects.end(), order);
        std::vector<RECT> joined;
        bool changed = false;
        for (const RECT& r : m_rects) {
            if (!joined.empty() && adjacent(joined.back(), r)) {
                merge(joined.back(), r);
                changed = true;
            } else {
                joined.push_back(r);
            }
        }
        m_rects.swap(joined);
        return changed;
    };
    // Orders by column span and then by top, so rectangles stacked in the same column come out
    // consecutive.
    const auto byColumn = [](const RECT& a, const RECT& b) {
        if (a.left != b.left) return a.left < b.left;
        if (a.right != b.right) return a.right < b.right;
        return a.top < b.top;
    };
    const auto byRow = [](const RECT& a, const RECT& b) {
        if (a.top != b.top) return a.top < b.top;
        if (a.bottom != b.bottom) return a.bottom < b.bottom;
        return a.left < b.left;
    };
    const auto stacked = [](const RECT& a, const RECT& b) {
        return a.left == b.left && a.right == b.right && a.bottom == b.top;
    };
    const auto sideBySide = [](const RECT& a, const RECT& b) {
        return a.top == b.top && a.bottom == b.bottom && a.right == b.left;
    };
    const auto joinDown = [](RECT& a, const RECT& b) { a.bottom = b.bottom; };
    const auto joinRight = [](RECT& a, const RECT& b) { a.right = b.right; };
    // A vertical merge can create new horizontal matches and the reverse, so passes repeat until
    // neither changes anything. E.g. four 10x10 squares in a 2x2 grid become two 10x20 columns,
    // then one 20x20 rectangle.
    bool changed = true;
    while (changed) {
        changed = mergePass(byColumn, stacked, joinDown);
        changed = mergePass(byRow, sideBySide, joinRight) || changed;
    }
}

} // namespace win32core
