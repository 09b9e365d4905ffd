/*
 * Tests CSkinDrawing's element lists without a window. It checks which adder calls replace an
 * existing element and which append, what a replacement takes over, how removals match, how image
 * objects are copied and shared, how text groups are keyed, and how whole-client elements take the
 * rectangle of the last DrawImages call. Each test builds a fresh painter and inspects Images() or
 * Texts() directly. Canvas supplies an off-screen DC and SolidImage supplies solid in-memory
 * images.
 */
#include "tests/skin/SkinTestCanvas.h"

#include "skin/painter/SkinDrawing.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using testsupport::SolidImage;

// Two different destinations and two side-by-side 10 x 10 sources, used to make an element's key
// match or differ.
constexpr RECT kDestA { 1, 2, 30, 40 };
constexpr RECT kDestB { 5, 6, 70, 80 };
constexpr RECT kSource { 0, 0, 10, 10 };
constexpr RECT kOtherSource { 10, 0, 20, 10 };

// A named series of calls on a fresh painter and the number of elements expected afterwards.
struct RuleCase {
    const char* name;
    std::function<void(CSkinDrawing&)> steps;
    size_t elements;
};

TEST(SkinDrawingRules, AddersReplaceMatchingElementsAndAppendOthers)
{
    const RuleCase cases[] = {
        { "same piece key, other destination",
            [](CSkinDrawing& p) {
                // Pieces with the same top margin and whole-client flag match even when their
                // destinations differ. A different margin, flag or rotate-flip appends a new
                // element.
                p.AddPieceFromResource(1, "PNG", 5, TRUE, kDestA, 0);
                p.AddPieceFromResource(2, "PNG", 5, TRUE, kDestB, 1);
            },
            1 },
        { "other top margin", [](CSkinDrawing& p) {
             p.AddPieceFromResource(1, "PNG", 5, TRUE, kDestA, 0);
             p.AddPieceFromResource(2, "PNG", 6, TRUE, kDestA, 0);
         }, 2 },
        { "other whole-client flag", [](CSkinDrawing& p) {
             p.AddPieceFromFile("a.png", 5, TRUE, kDestA, 0);
             p.AddPieceFromFile("b.png", 5, FALSE, kDestA, 0);
         }, 2 },
        { "other rotate-flip", [](CSkinDrawing& p) {
             p.SetPieceFromResource(1, "PNG", RECT { 1, 2, 3, 4 }, FALSE, kDestA, 0, 0);
             p.SetPieceFromResource(1, "PNG", RECT { 1, 2, 3, 4 }, FALSE, kDestA, 0, 2);
         }, 2 },
        { "piece from no object", [](CSkinDrawing& p) { p.AddPieceFromObject(nullptr, 5, TRUE, kDestA, 0); }, 0 },
        { "placed id 0 without a match", [](CSkinDrawing& p) { p.AddImage(0, "PNG", 3, 4, 0); }, 0 },
        { "placed rect id 0 without a match",
            [](CSkinDrawing& p) { p.AddImageRect(0, "PNG", kDestA, FALSE, FALSE, 0, 0); }, 0 },
        { "placed file with an empty path",
            [](CSkinDrawing& p) { p.AddImageFromFile("", kDestA, TRUE, FALSE, 0, 0); }, 0 },
        { "placed rect, same place and flags", [](CSkinDrawing& p) {
             // Same place and flags: the second call replaces the first even though its draw mode
             // is different.
             p.AddImageRect(7, "PNG", kDestA, TRUE, FALSE, 0, 0);
             p.AddImageRect(8, "PNG", kDestA, TRUE, FALSE, 2, 0);
         }, 1 },
        { "placed rect, other flags", [](CSkinDrawing& p) {
             p.AddImageRect(7, "PNG", kDestA, TRUE, FALSE, 0, 0);
             p.AddImageRect(8, "PNG", kDestA, FALSE, FALSE, 0, 0);
         }, 2 },
        { "placed section, other source", [](CSkinDrawing& p) {
             p.AddImageSection(7, "PNG", 3, 4, kSource, 0);
             p.AddImageSection(7, "PNG", 3, 4, kOtherSource, 0);
         }, 2 },
        { "section into rect, same key", [](CSkinDrawing& p) {
             p.AddImageRectSection(7, "PNG", kDestA, kSource, FALSE, TRUE, 0, 1);
             p.AddImageRectSectionFromFile("x.png", kDestA, kSource, FALSE, TRUE, 2, 1);
         }, 1 },
        { "placed at a point, unmeasured images match", [](CSkinDrawing& p) {
             // Neither file loads, so neither image has a measured size. Both therefore match at
             // the same point and leave one element.
             p.AddImageAtFromFile("missing-a.png", 3, 4, 0);
             p.AddImageAtFromFile("missing-b.png", 3, 4, 0);
         }, 1 },
        { "frames of the same ellipse over the client", [](CSkinDrawing& p) {
             // Colour lists end at -1, and two frames of the same radii over the whole client are
             // one element.
             p.AddRoundFrame(4, 4, RGB(255, 0, 0), RGB(0, 0, 255), -1);
             p.AddRoundFrame(4, 4, RGB(0, 255, 0), -1);
         }, 1 },
        { "frames in other rectangles", [](CSkinDrawing& p) {
             p.AddRoundFrameInRect(kDestA, 4, 4, RGB(255, 0, 0), -1);
             p.AddRoundFrameInRect(kDestB, 4, 4, RGB(255, 0, 0), -1);
         }, 2 },
    };
    for (const RuleCase& rule : cases) {
        SCOPED_TRACE(rule.name);
        CSkinDrawing painter;
        rule.steps(painter);
        EXPECT_EQ(painter.Images().size(), rule.elements);
    }
}

TEST(SkinDrawingRules, MatchingPieceTakesOnlyTheNewImageReference)
{
    CSkinDrawing painter;
    // The match replaces only the image reference. The new id 2 and type "GIF" are taken, but the
    // first call's destination, draw mode 0 and margins stay. AddPieceFromResource takes only a
    // top margin, and bottom reads -1.
    painter.AddPieceFromResource(1, "PNG", 5, TRUE, kDestA, 0);
    painter.AddPieceFromResource(2, "GIF", 5, TRUE, kDestB, 1);
    ASSERT_EQ(painter.Images().size(), 1u);
    const SkinImagePiece& piece = painter.Images()[0].piece;
    EXPECT_EQ(piece.resourceId, 2u);
    EXPECT_STREQ(piece.resourceType, "GIF");
    EXPECT_EQ(piece.left, kDestA.left);
    EXPECT_EQ(piece.bottom, kDestA.bottom);
    EXPECT_EQ(piece.drawMode, 0);
    EXPECT_EQ(piece.topMargin, 5);
    EXPECT_EQ(piece.bottomMargin, -1);

    // Changing to a file sets the source and path, but the old resource id 2 stays in the element.
    painter.AddPieceFromFile("\\skins\\a.png", 5, TRUE, kDestB, 2);
    ASSERT_EQ(painter.Images().size(), 1u);
    EXPECT_EQ(painter.Images()[0].piece.source, SkinImageSourceFile);
    EXPECT_STREQ(painter.Images()[0].piece.filePath, "\\skins\\a.png");
    EXPECT_EQ(painter.Images()[0].piece.resourceId, 2u);
}

TEST(SkinDrawingRules, MarginsArriveInTopBottomLeftRightOrder)
{
    CSkinDrawing painter;
    // The RECT {1,2,3,4} is read as top, bottom, left and right, not in RECT's left, top, right
    // and bottom order.
    painter.SetPieceFromResource(1, "PNG", RECT { 1, 2, 3, 4 }, FALSE, kDestA, 1, 0);
    const SkinImagePiece& piece = painter.Images().at(0).piece;
    EXPECT_EQ(piece.topMargin, 1);
    EXPECT_EQ(piece.bottomMargin, 2);
    EXPECT_EQ(piece.leftMargin, 3);
    EXPECT_EQ(piece.rightMargin, 4);
    EXPECT_EQ(painter.Images()[0].kind, SkinElementPiece);
}

TEST(SkinDrawingRules, ObjectsAreStoredAsCopiesThatReplaceTheOldOne)
{
    auto red = SolidImage(6, 3, 0xFFFF0000);
    auto blue = SolidImage(2, 2, 0xFF0000FF);
    CSkinDrawing painter;
    // The painter stores its own copy of the object, not the caller's pointer.
    painter.AddPieceFromObject(red.get(), 1, TRUE, kDestA, 1);
    ASSERT_EQ(painter.Images().size(), 1u);
    SkinImageObject first = painter.Images()[0].piece.image;
    ASSERT_TRUE(first);
    EXPECT_NE(first.get(), red.get());
    EXPECT_EQ(first->GetWidth(), 6u);

    painter.SetPieceFromObject(blue.get(), RECT { 1, -1, -1, -1 }, TRUE, kDestB, 2, 0);
    ASSERT_EQ(painter.Images().size(), 1u);
    EXPECT_EQ(painter.Images()[0].piece.image->GetWidth(), 2u);
    EXPECT_EQ(painter.Images()[0].piece.source, SkinImageSourceObject);
    // A use count of 1 means only the test still holds the copy that was replaced.
    EXPECT_EQ(first.use_count(), 1) << "the replaced copy belongs to nobody else";

    // Copying the painter shares the image pointer; the image is not cloned.
    CSkinDrawing copy = painter;
    EXPECT_EQ(copy.Images()[0].piece.image, painter.Images()[0].piece.image);
}

TEST(SkinDrawingRules, NaturalSizeIsMeasuredAfterTheRotateFlipOnACopy)
{
    auto image = SolidImage(40, 20, 0xFF00FF00);
    CSkinDrawing painter;
    // After a 90-degree rotation, the 40 x 20 image measures 20 wide and 40 high. Those become the
    // source extents, while right stays 0 because the image is placed at a point.
    painter.AddImageAtFromObject(image.get(), 5, 6, Gdiplus::Rotate90FlipNone);
    ASSERT_EQ(painter.Images().size(), 1u);
    const SkinRotatedImage& placed = painter.Images()[0].placed;
    EXPECT_EQ(painter.Images()[0].kind, SkinElementPlaced);
    EXPECT_EQ(placed.sourceRight, 20);
    EXPECT_EQ(placed.sourceBottom, 40);
    EXPECT_EQ(placed.left, 5);
    EXPECT_EQ(placed.right, 0);
    EXPECT_EQ(image->GetWidth(), 40u);
    EXPECT_EQ(placed.image->GetWidth(), 40u) << "the stored copy stays unrotated";

    // The same place and size swaps the image; another size adds one.
    auto other = SolidImage(40, 20, 0xFF0000FF);
    // The same point and a rotated size of 20 x 40 replace the image. The 41 x 20 image measures
    // 20 x 41 and is added as a second element.
    painter.AddImageAtFromObject(other.get(), 5, 6, Gdiplus::Rotate90FlipNone);
    EXPECT_EQ(painter.Images().size(), 1u);
    auto wide = SolidImage(41, 20, 0xFF0000FF);
    painter.AddImageAtFromObject(wide.get(), 5, 6, Gdiplus::Rotate90FlipNone);
    EXPECT_EQ(painter.Images().size(), 2u);
}

TEST(SkinDrawingRules, PlacedMatchKeepsPlacementAndDrawMode)
{
    CSkinDrawing painter;
    painter.AddImageRectSectionFromFile("first.png", kDestA, kSource, TRUE, FALSE, 1, 0);
    // The match takes the new path but keeps the first call's draw mode 1.
    painter.AddImageRectSectionFromFile("second.png", kDestA, kSource, TRUE, FALSE, 2, 0);
    ASSERT_EQ(painter.Images().size(), 1u);
    EXPECT_STREQ(painter.Images()[0].placed.filePath, "second.png");
    EXPECT_EQ(painter.Images()[0].placed.drawMode, 1);

    // Switching to a resource sets the source and id but leaves the earlier file path in the
    // element.
    painter.AddImageRectSection(9, "PNG", kDestA, kSource, TRUE, FALSE, 0, 0);
    ASSERT_EQ(painter.Images().size(), 1u);
    EXPECT_EQ(painter.Images()[0].placed.source, SkinImageSourceResource);
    EXPECT_EQ(painter.Images()[0].placed.resourceId, 9u);
    EXPECT_STREQ(painter.Images()[0].placed.filePath, "second.png");
}

TEST(SkinDrawingRules, NewPlacedElementsCarryTheirRowsValues)
{
    CSkinDrawing painter;
    // A section placed at a point keeps the negative left of -30 and a right of 0, and copies its
    // source from kOtherSource (10 to 20). Its draw mode is 0 and its rotate-flip is 4.
    painter.AddImageSection(3, "PNG", -30, 5, kOtherSource, 4);
    // A rect placement takes its right from kDestA and leaves sourceRight at 0. fullHeight, draw
    // mode 2 and rotate-flip 1 come from its arguments.
    painter.AddImageRect(4, "PNG", kDestA, FALSE, TRUE, 2, 1);
    ASSERT_EQ(painter.Images().size(), 2u);
    const SkinRotatedImage& section = painter.Images()[0].placed;
    EXPECT_EQ(section.left, -30);
    EXPECT_EQ(section.right, 0);
    EXPECT_EQ(section.sourceLeft, 10);
    EXPECT_EQ(section.sourceRight, 20);
    EXPECT_EQ(section.drawMode, 0);
    EXPECT_EQ(section.rotateFlip, 4);
    const SkinRotatedImage& rect = painter.Images()[1].placed;
    EXPECT_EQ(rect.right, kDestA.right);
    EXPECT_EQ(rect.sourceRight, 0);
    EXPECT_TRUE(rect.fullHeight);
    EXPECT_EQ(rect.drawMode, 2);
}

TEST(SkinDrawingRules, RemovalsTakeTheFirstExactMatch)
{
    CSkinDrawing painter;
    painter.AddPieceFromResource(1, "PNG", 5, TRUE, kDestA, 0);
    painter.AddImageRect(7, "PNG", kDestA, FALSE, FALSE, 0, 0);
    painter.AddImageRect(7, "PNG", kDestB, FALSE, FALSE, 0, 0);
    painter.AddImageFromFile("\\a.png", kDestA, TRUE, TRUE, 0, 0);
    painter.AddRoundFrameInRect(kDestB, 2, 2, RGB(1, 2, 3), -1);

    // Type and path compare case-sensitively. Removing id 7 drops its first element, the one at
    // kDestA, so the kDestB copy moves to index 1.
    painter.RemoveImage(7, "png");
    EXPECT_EQ(painter.Images().size(), 5u) << "the type compares exactly";
    painter.RemoveImage(7, "PNG");
    ASSERT_EQ(painter.Images().size(), 4u);
    EXPECT_EQ(painter.Images()[1].placed.left, kDestB.left);

    painter.RemoveImageFromFile("\\A.png");
    EXPECT_EQ(painter.Images().size(), 4u);
    painter.RemoveImageFromFile("\\a.png");
    EXPECT_EQ(painter.Images().size(), 3u);

    // Frames must match on the radii too, so (3,3) does not remove the (2,2) frame.
    painter.RemoveRoundFrame(kDestB, 3, 3);
    EXPECT_EQ(painter.Images().size(), 3u);
    painter.RemoveRoundFrame(kDestB, 2, 2);
    ASSERT_EQ(painter.Images().size(), 2u);

    // In this list RemoveMarkedImages leaves only the piece.
    painter.RemoveMarkedImages();
    ASSERT_EQ(painter.Images().size(), 1u);
    EXPECT_EQ(painter.Images()[0].kind, SkinElementPiece);
}

TEST(SkinDrawingRules, FramesReplaceTheirColours)
{
    CSkinDrawing painter;
    painter.AddRoundFrame(4, 4, RGB(255, 0, 0), RGB(0, 0, 255), -1);
    // The second frame replaces the first's colour list, and AddRoundFrame marks it as covering
    // the whole client.
    painter.AddRoundFrame(4, 4, RGB(0, 255, 0), -1);
    ASSERT_EQ(painter.Images().size(), 1u);
    const SkinFramePiece& frame = painter.Images()[0].frame;
    EXPECT_EQ(painter.Images()[0].kind, SkinElementFrame);
    EXPECT_EQ(frame.colours, std::vector<COLORREF> { RGB(0, 255, 0) });
    EXPECT_TRUE(frame.wholeClient);

    // Nothing after the terminator is kept.
    painter.AddRoundFrameInRect(kDestA, 1, 1, RGB(1, 1, 1), -1, RGB(2, 2, 2));
    EXPECT_EQ(painter.Images()[1].frame.colours.size(), 1u);
}

TEST(SkinDrawingRules, WholeClientFramesAreRemovedByTheLastClientRectangle)
{
    testsupport::Canvas canvas(50, 40);
    CSkinDrawing painter;
    painter.AddRoundFrame(6, 6, RGB(0, 0, 0), -1);
    // Drawing at 50 x 40 stores that rectangle in the whole-client frame. The removal then matches
    // by that rectangle even though its radii of 99 differ from the frame's 6.
    painter.DrawImages(nullptr, canvas.dc(), 0, 0, 50, 40);
    painter.RemoveRoundFrame(RECT { 0, 0, 50, 40 }, 99, 99);
    EXPECT_TRUE(painter.Images().empty());
}

TEST(SkinDrawingRules, TextGroupsAreKeyedByTheirFirstStartPoint)
{
    SkinTextElement text;
    text.x = 28;
    text.y = 8;
    text.text = "one";
    CSkinDrawing painter;
    // Groups are keyed by their first element's point. A second insert at (28,8) replaces the
    // group, and y = 9 starts a new one.
    painter.InsertText(text);
    text.text = "two";
    painter.InsertText(text);
    ASSERT_EQ(painter.Texts().size(), 1u);
    EXPECT_STREQ(painter.Texts()[0][0].text, "two");

    text.y = 9;
    painter.InsertText(text);
    EXPECT_EQ(painter.Texts().size(), 2u);

    SkinTextElement a = painter.Texts()[0][0];
    SkinTextElement b = a;
    b.x = 100;
    // A group whose first element is at (28,8) replaces the existing group there with two
    // elements. An empty group is ignored.
    painter.InsertTextGroup({ a, b });
    ASSERT_EQ(painter.Texts().size(), 2u);
    EXPECT_EQ(painter.Texts()[0].size(), 2u);

    painter.InsertTextGroup({});
    EXPECT_EQ(painter.Texts().size(), 2u);
    // The key compares exactly, so 8.5 does not match 8.
    painter.RemoveTextGroup(28, 8.5f);
    EXPECT_EQ(painter.Texts().size(), 2u);
    painter.RemoveTextGroup(28, 8);
    ASSERT_EQ(painter.Texts().size(), 1u);
    EXPECT_EQ(painter.Texts()[0][0].y, 9);
    painter.RemoveAllTexts();
    EXPECT_TRUE(painter.Texts().empty());
}

TEST(SkinDrawingRules, WholeClientPieceKeepsTheLastClientRectangle)
{
    testsupport::Canvas canvas(300, 200);
    CSkinDrawing painter;
    painter.AddPieceFromResource(1, "PNG", 5, TRUE, kDestA, 0);
    // Drawing overwrites the whole-client piece's kDestA with the client rectangle passed to
    // DrawImages, here 0,0,300,200.
    painter.DrawImages(nullptr, canvas.dc(), 0, 0, 300, 200);
    const SkinImagePiece& piece = painter.Images()[0].piece;
    EXPECT_EQ(piece.left, 0);
    EXPECT_EQ(piece.top, 0);
    EXPECT_EQ(piece.right, 300);
    EXPECT_EQ(piece.bottom, 200);
}

} // namespace
