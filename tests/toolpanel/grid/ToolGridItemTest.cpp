/*
 * Draws single tool grid cells onto a 66 x 82 offscreen canvas and checks them by reading pixels
 * back: boxes, icon scaling, band, caption, name, progress bar and marks. Box layout and mark
 * images come from the global ItemSettings. The fixture resets them to the panel's values before
 * and after every test, because several tests overwrite parts of them. Drawn text is found with
 * BoxWhere over pixels that stand out from what lies beneath, then compared with the item's own
 * measured bounds. The last tests cover the progress states and what Assign copies.
 */
#include "tests/skin/SkinTestCanvas.h"
#include "tests/toolpanel/grid/GridTestSupport.h"

#include "toolpanel/grid/ToolGridItem.h"

#include "platform/base/CodePage.h"

#include <gtest/gtest.h>

namespace {

using testsupport::Blend;
using testsupport::BoxWhere;
using testsupport::Near;
using testsupport::Canvas;

constexpr std::uint32_t kCellBackground = 0xFFEFF6FC;
constexpr std::uint32_t kIconColour = 0xFF2080C0;
// The progress outline and its filled part both use the ring colour; the unfilled inside has its
// own.
constexpr std::uint32_t kBarRing = 0xFF0B2138;
constexpr std::uint32_t kBarInside = 0xFF174C7E;
// The band image's shade over the lower 16 rows of the icon.
constexpr int kBandAlpha = 140;
// A cell at the origin; its rows 66..82 hold the name band.
const CRect kCell(0, 0, 66, 82);

class GridItemTest : public ::testing::Test {
protected:
    // ItemSettings is global, so TearDown restores it: a test that clears boxes or swaps an image
    // can't leak into the next.
    void SetUp() override { testsupport::ApplyPanelItemSettings(); }
    void TearDown() override { testsupport::ApplyPanelItemSettings(); }
};

CToolGridItem ItemWithIcon(int size, const char* caption = "", const char* name = "")
{
    // A square of one colour, so any pixel of it can be compared exactly; the item gets tool id 7.
    auto icon = testsupport::SolidImage(size, size, kIconColour);
    return CToolGridItem::WithIconImage(icon.get(), CString(caption), CString(name), 7);
}

// Text ink: anything that stands out from what lies under the text.
bool Ink(std::uint32_t pixel, std::uint32_t under)
{
    // A tolerance of 24 per channel counts only pixels clearly apart from the background.
    return !Near(pixel, under, 24);
}

bool Blue(std::uint32_t pixel)
{
    // Blue here means the blue channel beats both red and green by more than 60, which the cell
    // background does not meet.
    int red = static_cast<int>((pixel >> 16) & 0xFF);
    int green = static_cast<int>((pixel >> 8) & 0xFF);
    int blue = static_cast<int>(pixel & 0xFF);
    return blue > red + 60 && blue > green + 60;
}

bool Red(std::uint32_t pixel)
{
    return ((pixel >> 16) & 0xFF) > 180 && ((pixel >> 8) & 0xFF) < 90 && (pixel & 0xFF) < 90;
}

bool Contains(const CRect& outer, const CRect& inner)
{
    // Edges may coincide: an inner rectangle touching the outer's borders still counts as
    // contained.
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

TEST_F(GridItemTest, BoxesOfACellFollowTheSettingsOrTheirFallbacks)
{
    struct BoxCase {
        const char* name;
        bool panelSettings;
        CRect icon, item, nameBand, caption, progress;
    };
    // Without icon and item boxes, the icon fills the item box, 66 square at the cell's top, and
    // the caption box becomes its last 16 rows, 50..66. The name band and progress box are the
    // same in both rows.
    const BoxCase cases[] = {
        { "panel settings", true, { 3, 3, 63, 63 }, { 0, 0, 66, 66 }, { 0, 66, 66, 82 }, { 0, 44, 60, 60 },
            { 7, 48, 58, 60 } },
        { "nothing set", false, { 0, 0, 66, 66 }, { 0, 0, 66, 66 }, { 0, 66, 66, 82 }, { 0, 50, 66, 66 },
            { 7, 48, 58, 60 } },
    };
    // One item serves both rows; its boxes are read from the global settings on each call, so
    // clearing them between rows changes the results.
    CToolGridItem item;
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.panelSettings) {
            ItemSettings().iconBox = {};
            ItemSettings().itemBox = {};
        }
        EXPECT_EQ(item.GetIconRect(kCell), c.icon);
        EXPECT_EQ(item.GetItemRect(kCell), c.item);
        EXPECT_EQ(item.GetNameRect(kCell), c.nameBand);
        EXPECT_EQ(item.GetCaptionRect(kCell), c.caption);
        EXPECT_EQ(item.GetProgressRect(kCell), c.progress);
    }
    // Boxes move with their cell.
    testsupport::ApplyPanelItemSettings();
    // A cell at (77, 102) shifts the icon box by the same offset: (3, 3) becomes (80, 105), still
    // 60 square.
    EXPECT_EQ(item.GetIconRect(CRect(77, 102, 143, 184)), CRect(80, 105, 140, 165));
}

TEST_F(GridItemTest, ProgressModeChangesOnlyThroughPercentAndPause)
{
    struct Step {
        const char* name;
        bool pause;
        int value;
        int mode;
        int percent;
    };
    // The rows run in order on one item, each starting from the state the last one left. 100 ends
    // the download, any lower percent restarts it, and pausing keeps the percent, so resuming
    // shows 40 again.
    const Step steps[] = {
        { "99 percent shows the bar", false, 99, GridProgressDownloading, 99 },
        { "100 percent hides it", false, 100, GridProgressNone, 100 },
        { "a new percent shows it again", false, 40, GridProgressDownloading, 40 },
        { "pausing hides it", true, 1, GridProgressPaused, 40 },
        { "resuming shows the last percent", true, 0, GridProgressDownloading, 40 },
    };
    CToolGridItem item;
    EXPECT_EQ(item.GetProgressMode(), GridProgressNone);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.pause)
            item.SetPaused(step.value);
        else
            item.SetProgress(step.value);
        EXPECT_EQ(item.GetProgressMode(), step.mode);
        EXPECT_EQ(item.GetPercent(), step.percent);
    }
}

TEST_F(GridItemTest, OneCellShowsIconBandCaptionAndName)
{
    Canvas canvas(66, 82, kCellBackground);
    CToolGridItem item = ItemWithIcon(60, GBK("网游"), GBK("工具"));
    // The first flag after the cell is set here, and the band and caption it brings are what the
    // checks below look for.
    item.Draw(nullptr, canvas.dc(), kCell, 1, 0, 0, 0);

    EXPECT_EQ(canvas.At(1, 1), kCellBackground) << "the icon box starts at (3, 3)";
    // The icon fills 3..63, so (64, 40) is background. The band shades only the icon's lower 16
    // rows: row 46 keeps the plain colour, while row 61 is the icon blended with black at alpha
    // 140.
    EXPECT_EQ(canvas.At(30, 20), kIconColour);
    EXPECT_EQ(canvas.At(62, 46), kIconColour) << "above the band";
    EXPECT_TRUE(Near(canvas.At(15, 61), Blend(kIconColour, 0xFF000000, kBandAlpha))) << std::hex << canvas.At(15, 61);
    EXPECT_EQ(canvas.At(64, 40), kCellBackground);

    const std::uint32_t band = Blend(kIconColour, 0xFF000000, kBandAlpha);
    // Inside the band, clear of its rounded corners.
    const CRect caption = BoxWhere({ 13, 47, 53, 63 }, [&](int x, int y) { return Ink(canvas.At(x, y), band); });
    ASSERT_FALSE(caption.IsRectEmpty());
    EXPECT_TRUE(Contains(CRect(0, 44, 60, 60), caption));
    // The caption box runs 0..60, so its centre is 30, not the cell's 33.
    EXPECT_NEAR((caption.left + caption.right) / 2.0, 30, 2) << "centred in the caption box";

    // The search starts three rows above the name band, so text drawn too high is still found and
    // fails the containment check.
    const CRect name = BoxWhere({ 0, 63, 66, 82 }, [&](int x, int y) { return Ink(canvas.At(x, y), kCellBackground); });
    ASSERT_FALSE(name.IsRectEmpty());
    EXPECT_TRUE(Contains(CRect(0, 66, 66, 82), name));
    EXPECT_NEAR((name.left + name.right) / 2.0, 33, 2);
    CRect bounds = item.GetNameBounds();
    bounds.InflateRect(1, 1);
    EXPECT_TRUE(Contains(bounds, name)) << "the measured bounds hold the drawn name";
    // One pixel of slack above covers glyph edges just outside the measured bounds; the width
    // limit allows two 12-pixel characters plus a little.
    EXPECT_LE(item.GetNameBounds().Width(), 26) << "two characters of 12 pixels";
}

TEST_F(GridItemTest, ProgressBarShowsItsFillUntilDoneOrPaused)
{
    struct BarCase {
        const char* name;
        int percent;
        bool paused;
        bool bar;
        int filled;
    };
    // The fill area is 47 columns (x 9..55) by 8 rows (y 50..57). 50 percent fills 47*50/100 = 23
    // columns and 99 percent fills 46, both rounded down.
    const BarCase cases[] = {
        { "0 percent", 0, false, true, 0 },
        { "50 percent", 50, false, true, 23 },
        { "99 percent", 99, false, true, 46 },
        { "100 percent", 100, false, false, 0 },
        { "paused at 50", 50, true, false, 0 },
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(66, 82, kCellBackground);
        CToolGridItem item = ItemWithIcon(60);
        item.SetProgress(c.percent);
        if (c.paused)
            item.SetPaused(1);
        item.Draw(nullptr, canvas.dc(), kCell, 0, 0, 0, 0);
        // With no bar drawn, both the bar's corner and a point inside it show the icon.
        if (!c.bar) {
            EXPECT_EQ(canvas.At(7, 48), kIconColour);
            EXPECT_EQ(canvas.At(20, 54), kIconColour);
            continue;
        }
        // The outline runs from (7, 48) to (57, 59), inside the progress box 7..58 by 48..60.
        EXPECT_EQ(canvas.At(7, 48), kBarRing);
        EXPECT_EQ(canvas.At(57, 59), kBarRing);
        EXPECT_EQ(canvas.At(8, 49), kBarInside);
        EXPECT_EQ(canvas.At(58, 54), kIconColour) << "the box ends at x 58";
        EXPECT_EQ(canvas.Count({ 9, 50, 56, 58 }, kBarRing), c.filled * 8);
        if (c.filled > 0) {
            // The last filled column and the first unfilled one pin down where the fill ends.
            EXPECT_EQ(canvas.At(9 + c.filled - 1, 57), kBarRing);
        }
        EXPECT_EQ(canvas.At(9 + c.filled, 50), kBarInside);
    }
}

TEST_F(GridItemTest, BadgeAndHoverMarksDrawTheirImages)
{
    const auto redIn = [](const Canvas& canvas, const CRect& area) {
        return !BoxWhere(area, [&](int x, int y) { return Red(canvas.At(x, y)); }).IsRectEmpty();
    };
    // The icon box's top-right corner, where the ribbon lands.
    const CRect topRight(40, 3, 63, 25);
    {
        Canvas canvas(66, 82, kCellBackground);
        CToolGridItem item = ItemWithIcon(60);
        item.Draw(nullptr, canvas.dc(), kCell, 0, 1, 0, 0);
        EXPECT_TRUE(redIn(canvas, topRight)) << "the ribbon, squeezed into the icon box";
        EXPECT_FALSE(redIn(canvas, CRect(63, 0, 66, 82))) << "68 pixels become 60";
    }
    {
        Canvas canvas(66, 82, kCellBackground);
        CToolGridItem item = ItemWithIcon(60);
        item.Draw(nullptr, canvas.dc(), kCell, 0, 0, 0, 0);
        EXPECT_FALSE(redIn(canvas, topRight));
    }
    {
        Canvas canvas(66, 82, kCellBackground);
        CToolGridItem item = ItemWithIcon(60);
        // This flag draws the hover frame, which shows on the item box's left edge at (0, 33)
        // while the icon inside stays untouched.
        item.Draw(nullptr, canvas.dc(), kCell, 0, 0, 1, 0);
        EXPECT_NE(canvas.At(0, 33), kCellBackground) << "the frame lies along the item box";
        EXPECT_EQ(canvas.At(30, 30), kIconColour);
    }
    // While downloading the busy frame is used: told apart here by giving
    // it the ribbon's image.
    ItemSettings().marks.busyHover = 12042;
    // With busyHover set to the ribbon's image, red appears only when SetProgress has made the
    // item downloading.
    for (bool downloading : { false, true }) {
        SCOPED_TRACE(downloading ? "downloading" : "idle");
        Canvas canvas(66, 82, kCellBackground);
        CToolGridItem item = ItemWithIcon(60);
        if (downloading)
            item.SetProgress(10);
        item.Draw(nullptr, canvas.dc(), kCell, 0, 0, 1, 0);
        EXPECT_EQ(redIn(canvas, CRect(40, 0, 66, 25)), downloading);
    }
}

TEST_F(GridItemTest, SmallIconsKeepTheirSizeAndLargeOnesFitTheBox)
{
    struct IconCase {
        int size;
        POINT lastIconPixel;
        POINT firstOutside;
    };
    // A 32-pixel icon keeps its size from (3, 3), ending at 34; a 128-pixel icon is shrunk to the
    // 60-pixel box, ending at 62.
    const IconCase cases[] = {
        { 32, { 34, 34 }, { 35, 20 } },
        { 128, { 62, 62 }, { 63, 40 } },
    };
    for (const IconCase& c : cases) {
        SCOPED_TRACE(c.size);
        Canvas canvas(66, 82, kCellBackground);
        CToolGridItem item = ItemWithIcon(c.size);
        item.Draw(nullptr, canvas.dc(), kCell, 0, 0, 0, 0);
        EXPECT_EQ(canvas.At(3, 3), kIconColour) << "placed at the box's top-left corner";
        EXPECT_EQ(canvas.At(c.lastIconPixel.x, c.lastIconPixel.y), kIconColour);
        EXPECT_EQ(canvas.At(c.firstOutside.x, c.firstOutside.y), kCellBackground);
    }
}

TEST_F(GridItemTest, WithoutAnIconTheCellStillShowsItsBandCaptionAndName)
{
    // An empty path and a missing file both leave no icon: the band then shades the cell
    // background itself, and the name is still measured.
    for (const char* path : { "", "\\no\\such\\icon.png" }) {
        SCOPED_TRACE(path);
        Canvas canvas(66, 82, kCellBackground);
        CToolGridItem item = CToolGridItem::WithIconFile(CString(path), GBK("网游"), GBK("工具"), 3);
        item.Draw(nullptr, canvas.dc(), kCell, 1, 0, 0, 0);
        EXPECT_EQ(canvas.At(30, 20), kCellBackground);
        EXPECT_TRUE(Near(canvas.At(15, 61), Blend(kCellBackground, 0xFF000000, kBandAlpha)));
        EXPECT_FALSE(item.GetNameBounds().IsRectEmpty());
    }
}

TEST_F(GridItemTest, LongNameIsCutWithAnEllipsisAndItsBoundsCoverTheDrawnText)
{
    Canvas canvas(66, 82, kCellBackground);
    // The name is too wide for 66 pixels and gets cut. Its bounds must stay within the cell and,
    // with one pixel of slack, hold all the ink from row 63 down.
    CToolGridItem item = ItemWithIcon(60, "", GBK("一个名字非常非常长的工具"));
    item.Draw(nullptr, canvas.dc(), kCell, 0, 0, 0, 0);
    const CRect bounds = item.GetNameBounds();
    EXPECT_GT(bounds.Width(), 40);
    EXPECT_LE(bounds.right, 66);
    EXPECT_GE(bounds.left, 0);
    const CRect ink = BoxWhere({ 0, 63, 66, 82 }, [&](int x, int y) { return Ink(canvas.At(x, y), kCellBackground); });
    CRect loose = bounds;
    loose.InflateRect(1, 1);
    EXPECT_TRUE(Contains(loose, ink));
}

TEST_F(GridItemTest, HoveredNameTurnsBlueAndUnderlined)
{
    // Only the hovered draw may put blue pixels in the name band.
    for (int hover : { 0, 1 }) {
        SCOPED_TRACE(hover);
        Canvas canvas(66, 82, kCellBackground);
        CToolGridItem item = ItemWithIcon(60, "", GBK("工具"));
        item.Draw(nullptr, canvas.dc(), kCell, 0, 0, 0, hover);
        const CRect blue = BoxWhere({ 0, 66, 66, 82 }, [&](int x, int y) { return Blue(canvas.At(x, y)); });
        EXPECT_EQ(!blue.IsRectEmpty(), hover == 1);
        if (hover == 1) {
            // The underline runs along the whole text, below the glyphs.
            int longest = 0;
            for (int y = blue.top; y < blue.bottom; ++y) {
                int run = 0;
                for (int x = blue.left; x < blue.right; ++x)
                    run += Blue(canvas.At(x, y)) ? 1 : 0;
                longest = std::max(longest, run);
            }
            // The longest blue run in any row must reach 22 pixels, close to the at most 26-pixel
            // width of this two-character name.
            EXPECT_GE(longest, 22) << "the underline";
        }
    }
}

TEST_F(GridItemTest, AssignTakesEverythingButTheMarks)
{
    CToolGridItem source = CToolGridItem::WithIconFile(CString("\\icons\\a.png"), CString("zone"), CString("name"), 42);
    source.SetMarks(2, 1);
    source.SetHover(1);
    source.SetProgress(30);
    CToolGridItem target;
    // Tool id, name, caption, percent and progress mode are expected to carry over; the marks that
    // SetMarks and SetHover put on the source are checked on their own below.
    target.Assign(source);
    EXPECT_EQ(target.GetToolId(), 42);
    EXPECT_EQ(target.GetName(), "name");
    EXPECT_EQ(target.GetCaption(), "zone");
    EXPECT_EQ(target.GetPercent(), 30);
    EXPECT_EQ(target.GetProgressMode(), GridProgressDownloading);
    const GridItemMarks marks = target.GetMarks();
    EXPECT_EQ(marks.band, 1);
    EXPECT_EQ(marks.badge, 0);
    EXPECT_EQ(marks.hover, 0);
}

} // namespace
