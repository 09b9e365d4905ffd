/*
 * CSize, CPoint and CRect add constexpr arithmetic and the usual rectangle operations to the plain
 * structs. Most CRect moves go through OffsetRect and SetRect, so a change there reaches all of
 * them. IntersectRect and UnionRect write their answer into this object and reset it to all zeros
 * when that answer is empty.
 */
#pragma once

// The framework's point, size and rectangle values. They derive from the
// platform's structs, so they pass wherever a POINT, SIZE or RECT (or a
// pointer to one) is asked for. Rectangles exclude their right and bottom
// edges; a default-made value is all zeros.

#include "platform/base/Rectangles.h"
#include "platform/base/WinTypes.h"

#include <algorithm>

class CSize : public SIZE {
public:
    constexpr CSize()
        : SIZE { 0, 0 }
    {
    }
    constexpr CSize(int width, int height)
        : SIZE { width, height }
    {
    }
    constexpr CSize(SIZE size)
        : SIZE(size)
    {
    }

    constexpr bool operator==(const SIZE& other) const { return cx == other.cx && cy == other.cy; }
    // Componentwise: (3,4) + (1,2) is (4,6).
    constexpr CSize operator+(SIZE other) const { return { cx + other.cx, cy + other.cy }; }
    constexpr CSize operator-(SIZE other) const { return { cx - other.cx, cy - other.cy }; }
};

class CPoint : public POINT {
public:
    constexpr CPoint()
        : POINT { 0, 0 }
    {
    }
    constexpr CPoint(int x, int y)
        : POINT { x, y }
    {
    }
    constexpr CPoint(POINT point)
        : POINT(point)
    {
    }
    // The signed 16-bit client coordinates of a mouse message's lParam.
    constexpr explicit CPoint(LPARAM packed)
        : POINT { GET_X_LPARAM(packed), GET_Y_LPARAM(packed) }
    {
    }

    constexpr void Offset(int dx, int dy)
    {
        x += dx;
        y += dy;
    }
    constexpr bool operator==(const POINT& other) const { return x == other.x && y == other.y; }
    constexpr CPoint operator+(SIZE offset) const { return { x + offset.cx, y + offset.cy }; }
    constexpr CPoint operator-(SIZE offset) const { return { x - offset.cx, y - offset.cy }; }
    // The distance between two points is a size: (5,7) - (2,3) gives (3,4).
    constexpr CSize operator-(POINT other) const { return { x - other.x, y - other.y }; }
    constexpr CPoint& operator+=(SIZE offset)
    {
        Offset(offset.cx, offset.cy);
        return *this;
    }
};

class CRect : public RECT {
public:
    constexpr CRect()
        : RECT { 0, 0, 0, 0 }
    {
    }
    constexpr CRect(int left, int top, int right, int bottom)
        : RECT { left, top, right, bottom }
    {
    }
    constexpr CRect(const RECT& rect)
        : RECT(rect)
    {
    }
    constexpr CRect(POINT topLeft, SIZE size)
        : RECT { topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy }
    {
    }
    constexpr CRect(POINT topLeft, POINT bottomRight)
        : RECT { topLeft.x, topLeft.y, bottomRight.x, bottomRight.y }
    {
    }

    // These conversions let a CRect go straight to any call that takes LPRECT or LPCRECT.
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr CSize Size() const { return { Width(), Height() }; }
    constexpr CPoint TopLeft() const { return { left, top }; }
    constexpr CPoint BottomRight() const { return { right, bottom }; }
    // Integer division truncates toward zero: (0,0,5,5) centres at (2,2), and left -5, right 0
    // gives x -2.
    constexpr CPoint CenterPoint() const { return { (left + right) / 2, (top + bottom) / 2 }; }
    // True when the width or the height is not positive.
    constexpr BOOL IsRectEmpty() const { return right <= left || bottom <= top; }
    // Stricter than IsRectEmpty: (5,5,5,5) is empty but not null.
    constexpr BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // The platform test excludes the right and bottom edges, so (10,0) is outside (0,0,10,10).
    constexpr BOOL PtInRect(POINT point) const { return ::PtInRect(this, point); }
    constexpr BOOL EqualRect(const RECT* other) const
    {
        // `other` must not be null.
        return left == other->left && top == other->top && right == other->right && bottom == other->bottom;
    }

    constexpr void SetRect(int newLeft, int newTop, int newRight, int newBottom)
    {
        left = newLeft;
        top = newTop;
        right = newRight;
        bottom = newBottom;
    }
    constexpr void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    constexpr void CopyRect(const RECT* source) { *static_cast<RECT*>(this) = *source; }
    // Grows each side outward: (10,10,20,20) inflated by 2,3 becomes (8,7,22,23). Negative amounts
    // shrink it, which is how DeflateRect works.
    constexpr void InflateRect(int dx, int dy) { SetRect(left - dx, top - dy, right + dx, bottom + dy); }
    constexpr void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    constexpr void OffsetRect(int dx, int dy) { SetRect(left + dx, top + dy, right + dx, bottom + dy); }
    constexpr void OffsetRect(POINT offset) { OffsetRect(offset.x, offset.y); }
    constexpr void OffsetRect(SIZE offset) { OffsetRect(offset.cx, offset.cy); }
    // Keeps the size: (5,5,15,10) moved to 0,0 becomes (0,0,10,5).
    constexpr void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
    constexpr void NormalizeRect()
    {
        // Swaps reversed edges: (10,0,0,5) becomes (0,0,10,5).
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
    }
    // The overlap of both; empty (all zeros) and FALSE when they do not meet.
    constexpr BOOL IntersectRect(const RECT* a, const RECT* b)
    {
        // All four arguments are read before SetRect writes, so `a` or `b` may be this rectangle.
        // (0,0,10,10) and (5,5,20,20) give (5,5,10,10). (0,0,5,5) and (6,6,9,9) give (6,6,5,5),
        // which is empty, so the result becomes zeros and FALSE.
        SetRect(std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
            std::min(a->bottom, b->bottom));
        if (IsRectEmpty()) {
            SetRectEmpty();
            return FALSE;
        }
        return TRUE;
    }
    // The smallest rectangle holding both; empty inputs are ignored.
    constexpr BOOL UnionRect(const RECT* a, const RECT* b)
    {
        // Copies decide which inputs are empty. (0,0,0,0) with (2,2,4,4) gives (2,2,4,4);
        // (0,0,2,2) with (3,3,5,5) gives (0,0,5,5).
        const CRect first(*a);
        const CRect second(*b);
        if (first.IsRectEmpty())
            *this = second;
        else if (second.IsRectEmpty())
            *this = first;
        else
            SetRect(std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom));
        // Reached with an empty result only when both inputs were empty.
        if (IsRectEmpty()) {
            SetRectEmpty();
            return FALSE;
        }
        return TRUE;
    }

    constexpr bool operator==(const RECT& other) const { return EqualRect(&other); }
    // Here a POINT is used as an offset: (0,0,4,4) + (1,2) is (1,2,5,6).
    constexpr CRect operator+(POINT offset) const
    {
        CRect moved(*this);
        moved.OffsetRect(offset);
        return moved;
    }
    constexpr CRect operator-(POINT offset) const
    {
        CRect moved(*this);
        moved.OffsetRect(-offset.x, -offset.y);
        return moved;
    }
    constexpr CRect& operator+=(POINT offset)
    {
        OffsetRect(offset);
        return *this;
    }
    constexpr CRect& operator-=(POINT offset)
    {
        OffsetRect(-offset.x, -offset.y);
        return *this;
    }
};
