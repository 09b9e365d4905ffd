/*
 * Checks the geometry helpers of CRect and CPoint. It covers containment that excludes the right
 * and bottom edges, intersection and union, and size, offset and inflate changes. It also covers
 * normalising a flipped rectangle and unpacking signed coordinates from an LPARAM.
 */
#include "platform/framework/core/CRect.h"

#include <gtest/gtest.h>

namespace {

TEST(CRect, PointsOnTheRightAndBottomEdgesAreOutside)
{
    // Holds x from 10 to 29 and y from 20 to 39. The right value 30 and the bottom value 40 lie
    // just outside.
    const CRect rect(10, 20, 30, 40);
    struct Case {
        const char* name;
        POINT point;
        BOOL inside;
    } const cases[] = {
        { "top-left corner", { 10, 20 }, TRUE },
        { "last pixel", { 29, 39 }, TRUE },
        { "right edge", { 30, 25 }, FALSE },
        { "bottom edge", { 15, 40 }, FALSE },
        { "left of it", { 9, 25 }, FALSE },
        { "above it", { 15, 19 }, FALSE },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rect.PtInRect(c.point), c.inside);
        // The free PtInRect must agree with the member for every case.
        EXPECT_EQ(PtInRect(&rect, c.point), c.inside);
    }
}

TEST(CRect, IntersectionAndUnion)
{
    struct Case {
        const char* name;
        RECT a;
        RECT b;
        RECT intersection;
        BOOL meets;
        RECT unionRect;
    } const cases[] = {
        { "overlapping", { 0, 0, 10, 10 }, { 5, 5, 20, 20 }, { 5, 5, 10, 10 }, TRUE, { 0, 0, 20, 20 } },
        { "touching edges", { 0, 0, 10, 10 }, { 10, 0, 20, 10 }, { 0, 0, 0, 0 }, FALSE, { 0, 0, 20, 10 } },
        { "one empty", { 0, 0, 0, 0 }, { 3, 4, 5, 6 }, { 0, 0, 0, 0 }, FALSE, { 3, 4, 5, 6 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The -1 fill shows that IntersectRect overwrites the result even when there is no
        // overlap.
        CRect intersection(-1, -1, -1, -1);
        EXPECT_EQ(intersection.IntersectRect(&c.a, &c.b), c.meets);
        EXPECT_EQ(intersection, CRect(c.intersection));
        CRect unionRect(-1, -1, -1, -1);
        unionRect.UnionRect(&c.a, &c.b);
        EXPECT_EQ(unionRect, CRect(c.unionRect));
    }
}

TEST(CRect, SizesOffsetsAndInflation)
{
    CRect rect(CPoint(5, 6), CSize(10, 20));
    EXPECT_EQ(rect.Width(), 10);
    EXPECT_EQ(rect.Height(), 20);
    // The center is ((5+15)/2, (6+26)/2) = (10, 16).
    EXPECT_EQ(rect.CenterPoint(), CPoint(10, 16));
    rect.OffsetRect(-5, -6);
    EXPECT_EQ(rect, CRect(0, 0, 10, 20));
    // A negative inflate shrinks the rectangle by 1 on each side.
    rect.InflateRect(-1, -1);
    EXPECT_EQ(rect, CRect(1, 1, 9, 19));
    // Deflating by 5 across moves left to 6 and right to 4, so the width is negative and the
    // rectangle is empty.
    rect.DeflateRect(5, 0);
    EXPECT_TRUE(rect.IsRectEmpty());
    CRect flipped(10, 10, 0, 0);
    flipped.NormalizeRect();
    EXPECT_EQ(flipped, CRect(0, 0, 10, 10));
}

TEST(CPoint, UnpacksSignedMouseCoordinates)
{
    // -3 stored as a WORD must be sign-extended back to -3 when unpacked.
    const CPoint point(static_cast<LPARAM>(MAKELPARAM(static_cast<WORD>(-3), 7)));
    EXPECT_EQ(point, CPoint(-3, 7));
    // The difference of two points is a CSize.
    EXPECT_EQ(CPoint(5, 5) - CPoint(2, 1), CSize(3, 4));
}

} // namespace
