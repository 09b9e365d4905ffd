/*
 * Tests for FindResizeZone, which maps a client point and the client size to a resize zone's
 * hit-test code and cursor id. The corner zones are checked before the edges, and the edge bands
 * take points up to 6 pixels in from each edge; points further in give HTNOWHERE with a cursor id
 * of 0.
 */
#include "skin/controls/ResizeBorder.h"

#include "platform/window/core/WindowMessages.h"

#include <gtest/gtest.h>

TEST(ResizeBorder, ZonesInOrderWithTheirCursors)
{
    struct Case {
        const char* name;
        int x;
        int y;
        LRESULT hitTest;
        WORD cursor;
    };
    // A 300 x 200 client area.
    const Case cases[] = {
        { "top-left corner", 3, 3, HTTOPLEFT, 32642 },
        { "top-left at the band's inner edge", 6, 6, HTTOPLEFT, 32642 },
        { "top-right corner", 296, 2, HTTOPRIGHT, 32643 },
        { "bottom-left corner", 0, 199, HTBOTTOMLEFT, 32643 },
        { "bottom-right corner", 299, 199, HTBOTTOMRIGHT, 32642 },
        { "top edge", 150, 0, HTTOP, 32645 },
        { "bottom edge", 150, 194, HTBOTTOM, 32645 },
        { "left edge", 3, 100, HTLEFT, 32644 },
        { "right edge", 294, 100, HTRIGHT, 32644 },
        { "one pixel inside the left band", 7, 100, HTNOWHERE, 0 },
        { "one pixel inside the bottom band", 150, 193, HTNOWHERE, 0 },
        { "middle", 150, 100, HTNOWHERE, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ResizeZone zone = FindResizeZone(c.x, c.y, 300, 200);
        EXPECT_EQ(zone.hitTest, c.hitTest);
        EXPECT_EQ(zone.cursorId, c.cursor);
    }
}

TEST(ResizeBorder, TinyClientAreasPickTheFirstMatchingZone)
{
    // Every point of a 10 x 10 area is near two edges; the corners win.
    EXPECT_EQ(FindResizeZone(5, 5, 10, 10).hitTest, HTTOPLEFT);
    // Even a zero-sized area returns a zone rather than HTNOWHERE.
    EXPECT_EQ(FindResizeZone(0, 0, 0, 0).hitTest, HTTOPLEFT);
}
