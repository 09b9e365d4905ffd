/*
 * Tests the Region type: rectangles cover their left and top edges but not their right and bottom
 * ones, the four combine operations, ellipse regions, and regions built from many rectangles. Each
 * test builds regions directly and queries them through Contains, Bounds and IsEmpty.
 */
#include "platform/gfx/Region.h"

#include <gtest/gtest.h>

namespace {

using platform::gfx::Region;

TEST(Region, RectanglesExcludeTheirRightAndBottomEdges)
{
    Region region(RECT { 10, 20, 30, 40 });
    EXPECT_TRUE(region.Contains(10, 20));
    EXPECT_TRUE(region.Contains(29, 39));
    EXPECT_FALSE(region.Contains(30, 39));
    EXPECT_FALSE(region.Contains(29, 40));
    // A zero width, and a right edge left of the left edge, both give an empty region.
    EXPECT_TRUE(Region(RECT { 5, 5, 5, 9 }).IsEmpty());
    EXPECT_TRUE(Region(RECT { 9, 5, 5, 9 }).IsEmpty());
}

TEST(Region, CombineOperations)
{
    // a and b overlap on x from 5 to 10, where the probe point (7, 5) lies. The point stays in
    // after union and intersect, and drops out after subtract and xor.
    Region a(RECT { 0, 0, 10, 10 });
    Region b(RECT { 5, 0, 15, 10 });
    struct Case {
        const char* name;
        void (Region::*op)(const Region&);
        RECT bounds;
        bool containsMiddle;
    } const cases[] = {
        { "union", &Region::Union, { 0, 0, 15, 10 }, true },
        { "intersect", &Region::Intersect, { 5, 0, 10, 10 }, true },
        { "subtract", &Region::Subtract, { 0, 0, 5, 10 }, false },
        { "xor", &Region::Xor, { 0, 0, 15, 10 }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each operation starts from a fresh copy of a, so the results do not pile up.
        Region result(a);
        (result.*c.op)(b);
        RECT bounds = result.Bounds();
        EXPECT_EQ(bounds.left, c.bounds.left);
        EXPECT_EQ(bounds.right, c.bounds.right);
        EXPECT_EQ(result.Contains(7, 5), c.containsMiddle);
    }
}

TEST(Region, EllipseIsSymmetricAndInsideItsBounds)
{
    Region ellipse = Region::Ellipse(RECT { 0, 0, 20, 10 });
    RECT bounds = ellipse.Bounds();
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.top, 0);
    EXPECT_EQ(bounds.right, 20);
    EXPECT_EQ(bounds.bottom, 10);
    EXPECT_FALSE(ellipse.Contains(0, 0));
    EXPECT_TRUE(ellipse.Contains(10, 5));
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(ellipse.Contains(x, y), ellipse.Contains(19 - x, 9 - y)) << x << "," << y;
    }
}

TEST(Region, ManyOneRowRectanglesAndOffset)
{
    std::vector<RECT> rows;
    for (LONG y = 0; y < 2000; ++y)
        rows.push_back(RECT { y % 7, y, 50 + y % 5, y + 1 });
    Region region = Region::FromRects(rows);
    // Row 1000 covers x from 6 to 50 (1000 % 7 = 6, 1000 % 5 = 0). After the shift, 110 is inside
    // and 10 is outside.
    region.Offset(100, 0);
    EXPECT_TRUE(region.Contains(110, 1000));
    EXPECT_FALSE(region.Contains(10, 1000));
    EXPECT_EQ(Region::FromRects(rows), Region::FromRects(rows));
}

} // namespace
