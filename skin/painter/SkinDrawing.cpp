/*
 * Keeps a painter's ordered image elements and text groups and paints them. DrawImages walks the
 * image list, passing each element to the piece, frame or placed-image drawing function for its
 * kind, then draws the text groups. Adders turn their image argument into an ImageReference
 * through FromResource, FromFile or FromObject. SetPiece, SetPlaced or SetRoundFrame then look for
 * an element with the same placement: a match only has its image reference or frame rewritten,
 * otherwise a new element is appended. Text groups are found by the start point of their first
 * text.
 */
#include "skin/painter/SkinDrawing.h"

#include "skin/painter/SkinImageDraw.h"
#include "skin/painter/SkinImageLoad.h"
#include "skin/painter/SkinText.h"

#include "platform/framework/gdi/CDC.h"

#include <algorithm>

namespace {

// Compares the four values positionally with the rectangle's left, top, right and bottom, which
// lets SetPiece check its top, bottom, left and right margins against the margins RECT in that
// same order.
bool SameRect(int left, int top, int right, int bottom, const RECT& rect)
{
    return left == rect.left && top == rect.top && right == rect.right && bottom == rect.bottom;
}

// Only the field of the given source is written; the other sources' fields keep what the part
// held, so a part switched from a file to a resource still carries its old path. Any source other
// than resource or file is taken as an object.
template <typename Part>
void TakeReference(Part& part, int source, UINT id, const CString& type, const CString& path, SkinImageObject image)
{
    part.source = source;
    if (source == SkinImageSourceResource) {
        part.resourceId = id;
        part.resourceType = type;
    } else if (source == SkinImageSourceFile) {
        part.filePath = path;
    } else {
        part.image = std::move(image);
    }
}

// A whole-client part takes the client rectangle of this draw and keeps it.
template <typename Part>
void FollowClient(Part& part, int left, int top, int right, int bottom)
{
    if (!part.wholeClient)
        return;
    part.left = left;
    part.top = top;
    part.right = right;
    part.bottom = bottom;
}

// Float equality is exact: a group starting at (10, 20) is not found by a lookup at (10.0001, 20).
// An empty group never matches, which also guards front().
bool StartsAt(const SkinTextGroup& group, float x, float y)
{
    return !group.empty() && group.front().x == x && group.front().y == y;
}

} // namespace

// Elements paint in list order, so one added later draws over earlier ones, and a kind not listed
// here is skipped. Whole-client rectangles are written into the stored elements, not into copies.
void CSkinDrawing::DrawImages(HWND window, CDC* dc, int left, int top, int right, int bottom)
{
    for (SkinImageElement& element : m_imageList) {
        if (element.kind == SkinElementPiece) {
            FollowClient(element.piece, left, top, right, bottom);
            DrawImagePiece(dc, element.piece);
        } else if (element.kind == SkinElementFrame) {
            SkinFramePiece& frame = element.frame;
            FollowClient(frame, left, top, right, bottom);
            DrawRoundFrame(dc, frame.colours, frame.ellipseWidth, frame.ellipseHeight, frame.left, frame.top,
                frame.right, frame.bottom);
        } else if (element.kind == SkinElementPlaced) {
            // Placed images get the client rectangle as arguments instead, to resolve their
            // negative, zero and full-size coordinates at draw time.
            DrawRotatedImage(dc, left, top, right, bottom, element.placed);
        }
    }
    DrawTexts(window, dc, left, top, right, bottom);
}

// The rectangle is not used; groups draw in insertion order, and a replaced group keeps its
// position.
void CSkinDrawing::DrawTexts(HWND window, CDC* dc, int, int, int, int)
{
    HDC handle = dc ? dc->GetSafeHdc() : nullptr;
    if (!handle)
        return;
    for (const SkinTextGroup& group : m_textList)
        DrawTextGroup(window, handle, group);
}

void CSkinDrawing::DrawOverlay(CDC*)
{
}

CSkinDrawing::ImageReference CSkinDrawing::FromResource(UINT id, const CString& type)
{
    // given is false for id 0, which keeps SetPlaced from appending an element; SetPiece does not
    // look at it.
    return ImageReference { SkinImageSourceResource, id, type, CString(), nullptr, id != 0 };
}

CSkinDrawing::ImageReference CSkinDrawing::FromFile(const CString& path)
{
    return ImageReference { SkinImageSourceFile, 0, CString(), path, nullptr, !path.IsEmpty() };
}

CSkinDrawing::ImageReference CSkinDrawing::FromObject(const Gdiplus::Bitmap* image)
{
    // The reference holds its own copy, made here; given is false for a null pointer.
    return ImageReference { SkinImageSourceObject, 0, CString(), CString(), CopyWholeImage(image), image != nullptr };
}

void CSkinDrawing::AddPieceFromResource(UINT id, const CString& type, int topMargin, BOOL wholeClient,
    const RECT& dest, int drawMode, int)
{
    // Read in margins order, this RECT gives top = topMargin and -1, the default split, for
    // bottom, left and right.
    SetPieceFromResource(id, type, RECT { topMargin, -1, -1, -1 }, wholeClient, dest, drawMode, 0);
}

void CSkinDrawing::SetPieceFromResource(UINT id, const CString& type, const RECT& margins, BOOL wholeClient,
    const RECT& dest, int drawMode, int rotateFlip)
{
    SetPiece(FromResource(id, type), margins, wholeClient, dest, drawMode, rotateFlip);
}

void CSkinDrawing::AddPieceFromFile(const CString& path, int topMargin, BOOL wholeClient, const RECT& dest,
    int drawMode, int)
{
    SetPieceFromFile(path, RECT { topMargin, -1, -1, -1 }, wholeClient, dest, drawMode, 0);
}

void CSkinDrawing::SetPieceFromFile(const CString& path, const RECT& margins, BOOL wholeClient, const RECT& dest,
    int drawMode, int rotateFlip)
{
    SetPiece(FromFile(path), margins, wholeClient, dest, drawMode, rotateFlip);
}

void CSkinDrawing::AddPieceFromObject(const Gdiplus::Bitmap* image, int topMargin, BOOL wholeClient,
    const RECT& dest, int drawMode, int)
{
    SetPieceFromObject(image, RECT { topMargin, -1, -1, -1 }, wholeClient, dest, drawMode, 0);
}

void CSkinDrawing::SetPieceFromObject(const Gdiplus::Bitmap* image, const RECT& margins, BOOL wholeClient,
    const RECT& dest, int drawMode, int rotateFlip)
{
    // Returning before the search also leaves a matching piece as it was, whereas the resource and
    // file forms rewrite a match even for id 0 or an empty path.
    if (!image)
        return;
    SetPiece(FromObject(image), margins, wholeClient, dest, drawMode, rotateFlip);
}

// Resource and file pieces are added whatever their reference; only the
// object form needs an image.
void CSkinDrawing::SetPiece(const ImageReference& reference, const RECT& margins, BOOL wholeClient,
    const RECT& dest, int drawMode, int rotateFlip)
{
    // Destination and draw mode are not part of the match, so a matching piece keeps its old
    // destination and draw mode even when these arguments differ.
    auto match = std::find_if(m_imageList.begin(), m_imageList.end(), [&](const SkinImageElement& element) {
        const SkinImagePiece& piece = element.piece;
        return element.kind == SkinElementPiece && piece.wholeClient == wholeClient
            && SameRect(piece.topMargin, piece.bottomMargin, piece.leftMargin, piece.rightMargin, margins)
            && piece.rotateFlip == rotateFlip;
    });
    if (match != m_imageList.end()) {
        TakeReference(match->piece, reference.source, reference.id, reference.type, reference.path, reference.image);
        return;
    }
    SkinImageElement element;
    element.kind = SkinElementPiece;
    SkinImagePiece& piece = element.piece;
    TakeReference(piece, reference.source, reference.id, reference.type, reference.path, reference.image);
    // Stored crosswise from the RECT: margins { 8, 4, -1, -1 } give a top slice of 8, a bottom
    // slice of 4 and default left and right slices.
    piece.topMargin = margins.left;
    piece.bottomMargin = margins.top;
    piece.leftMargin = margins.right;
    piece.rightMargin = margins.bottom;
    piece.left = dest.left;
    piece.top = dest.top;
    piece.right = dest.right;
    piece.bottom = dest.bottom;
    piece.wholeClient = wholeClient;
    piece.drawMode = drawMode;
    piece.rotateFlip = rotateFlip;
    m_imageList.push_back(std::move(element));
}

void CSkinDrawing::SetRoundFrame(const RECT& rect, int ellipseWidth, int ellipseHeight, BOOL wholeClient,
    std::vector<COLORREF> colours)
{
    // Frames match whatever an element's kind, as pieces and placed
    // images keep their frame part zeroed.
    auto match = std::find_if(m_imageList.begin(), m_imageList.end(), [&](const SkinImageElement& element) {
        const SkinFramePiece& frame = element.frame;
        // The ellipse must match first. A whole-client request then takes any whole-client frame
        // whatever its rectangle; a rectangle request compares the stored rectangle, which for a
        // whole-client frame is the client rectangle of its last draw.
        if (frame.ellipseWidth != ellipseWidth || frame.ellipseHeight != ellipseHeight)
            return false;
        return wholeClient ? frame.wholeClient == TRUE
                           : SameRect(frame.left, frame.top, frame.right, frame.bottom, rect);
    });
    SkinFramePiece frame { std::move(colours), ellipseWidth, ellipseHeight, rect.left, rect.top, rect.right,
        rect.bottom, wholeClient };
    if (match != m_imageList.end()) {
        // The whole frame part is replaced, colours, rectangle and whole-client flag included; the
        // list position stays.
        match->frame = std::move(frame);
        return;
    }
    SkinImageElement element;
    element.kind = SkinElementFrame;
    element.frame = std::move(frame);
    m_imageList.push_back(std::move(element));
}

void CSkinDrawing::RemoveRoundFrame(const RECT& rect, int ellipseWidth, int ellipseHeight)
{
    // Only the first match goes. A whole-client frame last drawn in { 0, 0, 300, 200 } is removed
    // by that rectangle with any ellipse; a frame in a rectangle needs both rectangle and ellipse.
    auto match = std::find_if(m_imageList.begin(), m_imageList.end(), [&](const SkinImageElement& element) {
        const SkinFramePiece& frame = element.frame;
        if (!SameRect(frame.left, frame.top, frame.right, frame.bottom, rect))
            return false;
        return frame.wholeClient || (frame.ellipseWidth == ellipseWidth && frame.ellipseHeight == ellipseHeight);
    });
    if (match != m_imageList.end())
        m_imageList.erase(match);
}

void CSkinDrawing::InsertText(SkinTextElement element)
{
    // A single text becomes a one-element group, so it replaces the whole group that starts at its
    // point.
    InsertTextGroup(SkinTextGroup { std::move(element) });
}

void CSkinDrawing::InsertTextGroup(SkinTextGroup texts)
{
    if (texts.empty())
        return;
    float x = texts.front().x;
    float y = texts.front().y;
    auto match = std::find_if(m_textList.begin(), m_textList.end(),
        [&](const SkinTextGroup& group) { return StartsAt(group, x, y); });
    if (match != m_textList.end())
        *match = std::move(texts);
    else
        m_textList.push_back(std::move(texts));
}

void CSkinDrawing::RemoveTextGroup(float x, float y)
{
    auto match = std::find_if(m_textList.begin(), m_textList.end(),
        [&](const SkinTextGroup& group) { return StartsAt(group, x, y); });
    if (match != m_textList.end())
        m_textList.erase(match);
}

void CSkinDrawing::RemoveAllTexts()
{
    m_textList.clear();
}
