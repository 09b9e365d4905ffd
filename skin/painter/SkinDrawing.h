#pragma once

// `CSkinDrawing`: the painter a skinned window carries. It holds an ordered
// list of image elements (sliced pieces, rounded frames, placed images) and
// a list of text groups, and draws them in that order into the DC that the
// window's background painting hands it.
//
// Adders replace in place: an element whose placement matches the new one
// only takes the new image reference and keeps its other fields, so a
// window can swap its skin by adding its images again. Images given as
// objects are copied; the caller keeps its own. UI-thread only.

#include "skin/painter/SkinRecords.h"

#include <array>
#include <type_traits>
#include <vector>

class CDC;

class CSkinDrawing {
public:
    CSkinDrawing() = default;
    virtual ~CSkinDrawing() = default;
    CSkinDrawing(const CSkinDrawing&) = default;
    CSkinDrawing& operator=(const CSkinDrawing&) = default;

    // Draws every image element, then the texts through `DrawTexts`, in the
    // client rectangle (left, top, right, bottom). Whole-client pieces and
    // frames keep the client rectangle of the last draw.
    virtual void DrawImages(HWND window, CDC* dc, int left, int top, int right, int bottom);
    virtual void DrawTexts(HWND window, CDC* dc, int left, int top, int right, int bottom);
    // For derived windows; draws nothing here.
    virtual void DrawOverlay(CDC* dc);

    // Pieces. `margins` holds the top, bottom, left and right slice sizes
    // in its left, top, right and bottom fields; -1 takes the default
    // split. A piece matches one of the same whole-client flag, margins and
    // rotate-flip. The Add forms slice only at the top (the other margins
    // -1, no rotate-flip); their last argument is not used.
    void AddPieceFromResource(UINT id, const CString& type, int topMargin, BOOL wholeClient, const RECT& dest,
        int drawMode, int unused = 0);
    void SetPieceFromResource(UINT id, const CString& type, const RECT& margins, BOOL wholeClient, const RECT& dest,
        int drawMode, int rotateFlip);
    void AddPieceFromFile(const CString& path, int topMargin, BOOL wholeClient, const RECT& dest, int drawMode,
        int unused = 0);
    void SetPieceFromFile(const CString& path, const RECT& margins, BOOL wholeClient, const RECT& dest, int drawMode,
        int rotateFlip);
    // Nothing without an image.
    void AddPieceFromObject(const Gdiplus::Bitmap* image, int topMargin, BOOL wholeClient, const RECT& dest,
        int drawMode, int unused = 0);
    void SetPieceFromObject(const Gdiplus::Bitmap* image, const RECT& margins, BOOL wholeClient, const RECT& dest,
        int drawMode, int rotateFlip);

    // Placed images at (x, y) at their natural size, measured after the
    // rotate-flip; an image that does not load measures 0 x 0 and then
    // matches any source. Nothing is added for id 0, an empty path or no
    // image, though a match still takes the empty reference.
    void AddImage(UINT id, const CString& type, int x, int y, int rotateFlip);
    void AddImageAtFromFile(const CString& path, int x, int y, int rotateFlip);
    void AddImageAtFromObject(const Gdiplus::Bitmap* image, int x, int y, int rotateFlip);
    // A section of the image, unscaled at (x, y).
    void AddImageSection(UINT id, const CString& type, int x, int y, const RECT& source, int rotateFlip);
    void AddImageSectionFromFile(const CString& path, int x, int y, const RECT& source, int rotateFlip);
    void AddImageSectionFromObject(const Gdiplus::Bitmap* image, int x, int y, const RECT& source, int rotateFlip);
    // The whole image into a rectangle; the draw mode is not part of the
    // match.
    void AddImageRect(UINT id, const CString& type, const RECT& dest, BOOL fullWidth, BOOL fullHeight, int drawMode,
        int rotateFlip);
    void AddImageFromFile(const CString& path, const RECT& dest, BOOL fullWidth, BOOL fullHeight, int drawMode,
        int rotateFlip);
    void AddImageRectFromObject(const Gdiplus::Bitmap* image, const RECT& dest, BOOL fullWidth, BOOL fullHeight,
        int drawMode, int rotateFlip);
    // A section into a rectangle.
    void AddImageRectSection(UINT id, const CString& type, const RECT& dest, const RECT& source, BOOL fullWidth,
        BOOL fullHeight, int drawMode, int rotateFlip);
    void AddImageRectSectionFromFile(const CString& path, const RECT& dest, const RECT& source, BOOL fullWidth,
        BOOL fullHeight, int drawMode, int rotateFlip);
    void AddImageRectSectionFromObject(const Gdiplus::Bitmap* image, const RECT& dest, const RECT& source,
        BOOL fullWidth, BOOL fullHeight, int drawMode, int rotateFlip);

    // Remove the first placed image of that resource (the type compared
    // exactly) or file; nothing when there is none.
    void RemoveImage(UINT id, const CString& type);
    void RemoveImageFromFile(const CString& path);
    // Removes every placed image; pieces and frames stay.
    void RemoveMarkedImages();

    // Rounded frames; the colours run outermost first and end at -1, which
    // is not kept. A whole-client frame matches one of the same ellipse;
    // a frame in a rectangle one of the same rectangle and ellipse.
    template <typename... Colours>
    void AddRoundFrame(int ellipseWidth, int ellipseHeight, Colours... colours)
    {
        SetRoundFrame(RECT {}, ellipseWidth, ellipseHeight, TRUE, ColourList(colours...));
    }
    template <typename... Colours>
    void AddRoundFrameInRect(const RECT& rect, int ellipseWidth, int ellipseHeight, Colours... colours)
    {
        SetRoundFrame(rect, ellipseWidth, ellipseHeight, FALSE, ColourList(colours...));
    }
    // A whole-client frame matches by the client rectangle of the last draw.
    void RemoveRoundFrame(const RECT& rect, int ellipseWidth, int ellipseHeight);

    // Texts. A group is keyed by the exact start point of its first text: a
    // text or group at the same point replaces the group's contents.
    void InsertText(SkinTextElement element);
    // An empty list changes nothing.
    void InsertTextGroup(SkinTextGroup texts);
    void RemoveTextGroup(float x, float y);
    void RemoveAllTexts();

    const std::vector<SkinImageElement>& Images() const { return m_imageList; }
    const std::vector<SkinTextGroup>& Texts() const { return m_textList; }

protected:
    std::vector<SkinImageElement> m_imageList;
    std::vector<SkinTextGroup> m_textList;

private:
    // The image an adder names: a resource, a file or a copy of an object.
    struct ImageReference {
        int source = SkinImageSourceResource;
        UINT id = 0;
        CString type;
        CString path;
        SkinImageObject image;
        bool given = false;
    };
    static ImageReference FromResource(UINT id, const CString& type);
    static ImageReference FromFile(const CString& path);
    static ImageReference FromObject(const Gdiplus::Bitmap* image);

    // Which fields a placed image must share with an adder's to match.
    struct Placement {
        SkinRotatedImage values;
        bool compareSource = true;
    };
    static Placement AtPoint(int x, int y, int rotateFlip);
    static Placement Natural(int x, int y, int width, int height, int rotateFlip);
    static Placement Section(int x, int y, const RECT& source, int rotateFlip);
    static Placement IntoRect(const RECT& dest, BOOL fullWidth, BOOL fullHeight, int drawMode, int rotateFlip);
    static Placement SectionIntoRect(const RECT& dest, const RECT& source, BOOL fullWidth, BOOL fullHeight,
        int drawMode, int rotateFlip);

    void SetPlaced(const ImageReference& reference, const Placement& placement);
    void SetPiece(const ImageReference& reference, const RECT& margins, BOOL wholeClient, const RECT& dest,
        int drawMode, int rotateFlip);
    void SetRoundFrame(const RECT& rect, int ellipseWidth, int ellipseHeight, BOOL wholeClient,
        std::vector<COLORREF> colours);

    template <typename... Colours>
    static std::vector<COLORREF> ColourList(Colours... colours)
    {
        static_assert((std::is_integral_v<Colours> && ...), "frame colours are COLORREF values");
        std::vector<COLORREF> list;
        bool ended = false;
        const std::array<COLORREF, sizeof...(Colours)> given { static_cast<COLORREF>(colours)... };
        for (COLORREF colour : given) {
            ended = ended || colour == static_cast<COLORREF>(-1);
            if (!ended)
                list.push_back(colour);
        }
        return list;
    }
};
