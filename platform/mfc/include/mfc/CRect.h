/*
 * Derives from RECT, so a CRect goes wherever a RECT pointer is taken through the LPRECT and
 * LPCRECT conversions. Most queries and edits forward to the Win32 rectangle calls on itself.
 * Compound operators change the rectangle in place, and binary ones apply them to a copy, so a + p
 * leaves a unchanged.
 */
#pragma once
// MFC's rectangle: a RECT with the members MFC gives it. Empty and "normal"
// follow Windows: right and bottom are exclusive.

#include <utility>

#include <win32/types.h>
#include <win32/winuser.h>

#include <mfc/CPoint.h>
#include <mfc/CSize.h>

class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& rect) : RECT(rect) {}
    // A null pointer gives the all-zero rectangle rather than being read.
    CRect(const RECT* rect) : RECT(rect ? *rect : RECT{0, 0, 0, 0}) {}
    // Right and bottom come from adding the size: top-left (10, 20) with size (30, 40) gives (10,
    // 20, 40, 60).
    CRect(POINT topLeft, SIZE size) : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
    CRect(POINT topLeft, POINT bottomRight) : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    // Views left and top in place as a CPoint, so writing through the reference changes those two
    // fields themselves; BottomRight does the same with right and bottom.
    CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
    CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
    const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(&left); }
    const CPoint& BottomRight() const { return *reinterpret_cast<const CPoint*>(&right); }
    // Integer division drops the fraction: (0, 0, 5, 3) gives (2, 1).
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
    // Null needs all four sides at zero, while empty only needs a zero or negative width or
    // height: (5, 5, 5, 9) is empty but not null.
    BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    BOOL PtInRect(POINT point) const { return ::PtInRect(this, point); }
    BOOL EqualRect(LPCRECT other) const { return ::EqualRect(this, other); }
    void SetRect(int l, int t, int r, int b) { *this = CRect(l, t, r, b); }
    void SetRect(POINT topLeft, POINT bottomRight) { *this = CRect(topLeft, bottomRight); }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void CopyRect(LPCRECT source) { *this = CRect(source); }

    void InflateRect(int dx, int dy) { ::InflateRect(this, dx, dy); }
    void InflateRect(SIZE size) { InflateRect(size.cx, size.cy); }
    void InflateRect(LPCRECT by) { InflateRect(by->left, by->top, by->right, by->bottom); }
    void InflateRect(int l, int t, int r, int b) {
        left -= l;
        top -= t;
        right += r;
        bottom += b;
    }
    // Passes negated amounts, so DeflateRect(2, 3) on (0, 0, 10, 10) gives (2, 3, 8, 7).
    void DeflateRect(int dx, int dy) { ::InflateRect(this, -dx, -dy); }
    void DeflateRect(SIZE size) { DeflateRect(size.cx, size.cy); }
    void DeflateRect(LPCRECT by) { DeflateRect(by->left, by->top, by->right, by->bottom); }
    void DeflateRect(int l, int t, int r, int b) {
        left += l;
        top += t;
        right -= r;
        bottom -= b;
    }
    void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
    void OffsetRect(POINT point) { OffsetRect(point.x, point.y); }
    void OffsetRect(SIZE size) { OffsetRect(size.cx, size.cy); }
    // Keeps the width: right is shifted using the old left before left is overwritten, so (2, 0,
    // 7, 1) moved to x 10 becomes (10, 0, 15, 1).
    void MoveToX(int x) {
        right += x - left;
        left = x;
    }
    void MoveToY(int y) {
        bottom += y - top;
        top = y;
    }
    void MoveToXY(int x, int y) {
        MoveToX(x);
        MoveToY(y);
    }
    void MoveToXY(POINT point) { MoveToXY(point.x, point.y); }
    // Swaps the sides where left lies right of right or top below bottom.
    void NormalizeRect() {
        if (left > right) std::swap(left, right);
        if (top > bottom) std::swap(top, bottom);
    }
    // The result goes into this rectangle; the &= operator passes this itself as a.
    BOOL IntersectRect(LPCRECT a, LPCRECT b) { return ::IntersectRect(this, a, b); }
    BOOL UnionRect(LPCRECT a, LPCRECT b) { return ::UnionRect(this, a, b); }

    bool operator==(const RECT& other) const { return ::EqualRect(this, &other) != FALSE; }
    CRect& operator+=(POINT point) {
        OffsetRect(point);
        return *this;
    }
    CRect& operator+=(SIZE size) {
        OffsetRect(size);
        return *this;
    }
    // Adding a rectangle inflates by its four sides instead of offsetting, and subtracting one
    // deflates.
    CRect& operator+=(LPCRECT by) {
        InflateRect(by);
        return *this;
    }
    CRect& operator-=(POINT point) {
        OffsetRect(-point.x, -point.y);
        return *this;
    }
    CRect& operator-=(SIZE size) {
        OffsetRect(-size.cx, -size.cy);
        return *this;
    }
    CRect& operator-=(LPCRECT by) {
        DeflateRect(by);
        return *this;
    }
    CRect& operator&=(const RECT& other) {
        // When the two do not overlap, the Win32 call leaves this rectangle empty.
        IntersectRect(this, &other);
        return *this;
    }
    CRect& operator|=(const RECT& other) {
        UnionRect(this, &other);
        return *this;
    }
    // Works on a copy, so the original stays as it was.
    CRect operator+(POINT point) const { return CRect(*this) += point; }
    CRect operator+(SIZE size) const { return CRect(*this) += size; }
    CRect operator-(POINT point) const { return CRect(*this) -= point; }
    CRect operator-(SIZE size) const { return CRect(*this) -= size; }
    CRect operator&(const RECT& other) const { return CRect(*this) &= other; }
    CRect operator|(const RECT& other) const { return CRect(*this) |= other; }
};
