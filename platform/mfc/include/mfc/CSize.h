/*
 * Gives a SIZE component-wise arithmetic: + and - build a new CSize, += and -= change this one,
 * and unary minus negates both parts.
 */
#pragma once
// MFC's size: a SIZE with arithmetic.

#include <win32/types.h>

class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(int width, int height) : SIZE{width, height} {}
    CSize(SIZE size) : SIZE(size) {}
    // Explicit, so a POINT never turns into a size silently; x becomes cx and y cy.
    explicit CSize(POINT point) : SIZE{point.x, point.y} {}

    bool operator==(const SIZE& other) const { return cx == other.cx && cy == other.cy; }
    CSize& operator+=(SIZE other) {
        cx += other.cx;
        cy += other.cy;
        return *this;
    }
    CSize& operator-=(SIZE other) {
        cx -= other.cx;
        cy -= other.cy;
        return *this;
    }
    CSize operator+(SIZE other) const { return CSize(cx + other.cx, cy + other.cy); }
    CSize operator-(SIZE other) const { return CSize(cx - other.cx, cy - other.cy); }
    CSize operator-() const { return CSize(-cx, -cy); }
};
