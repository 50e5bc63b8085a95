#include "peru/CRect.h"

namespace peru {

namespace {

// One axis of the intersection: narrows [start, start + length) to the other
// range. Computed in 64 bits so that far-out coordinates cannot overflow.
void clipAxis(int64_t thisStart, int64_t thisLength, int64_t otherStart, int64_t otherLength,
              int64_t& start, int64_t& length) {
    start = thisStart;
    length = thisLength;
    if (thisStart < otherStart) {
        start = otherStart;
        length -= otherStart - thisStart;
    }
    if (otherStart + otherLength < thisStart + thisLength) length = otherStart + otherLength - start;
}

bool overlapsOnAxis(int64_t start, int64_t length, int64_t otherStart, int64_t otherLength) {
    const int64_t last = start + length - 1;
    const int64_t otherLast = otherStart + otherLength - 1;
    if (otherStart < start && otherStart + otherLength <= start) return false;
    if (otherLast > last && otherStart > last) return false;
    return true;
}

} // namespace

CRect CRect::intersection(const CRect& other) const {
    int64_t left = 0, columns = 0, top = 0, rows = 0;
    clipAxis(x, width, other.x, other.width, left, columns);
    clipAxis(y, height, other.y, other.height, top, rows);
    if (columns <= 0 || rows <= 0) return CRect();
    // A positive extent never exceeds either input's, so the values fit.
    return CRect(int32_t(left), int32_t(top), int32_t(columns), int32_t(rows));
}

bool CRect::intersects(const CRect& other) const {
    // The axis test alone would let a rectangle without cells "overlap"
    // a rectangle that surrounds it.
    if (isEmpty() || other.isEmpty()) return false;
    return overlapsOnAxis(x, width, other.x, other.width) &&
           overlapsOnAxis(y, height, other.y, other.height);
}

} // namespace peru
