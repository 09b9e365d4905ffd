// The placed-image adders and removers of `CSkinDrawing`.

#include "skin/painter/SkinDrawing.h"

#include "skin/painter/SkinImageLoad.h"

#include "platform/gfx/Gdiplus.h"

#include <algorithm>

namespace {

// RotatedSize returns this default-made 0 x 0 Size when it gets no copy of the image.
struct Size {
    int width = 0;
    int height = 0;
};

// The size an image has after the rotate-flip that drawing applies; the
// image itself stays as it is.
Size RotatedSize(const Gdiplus::Bitmap* image, int rotateFlip)
{
    // Measuring works on a copy because RotateFlip changes the bitmap it is called on. With
    // rotateFlip 1 (Rotate90FlipNone) a 100 x 40 image measures 40 x 100.
    std::unique_ptr<Gdiplus::Bitmap> copy = CopyWholeImage(image);
    if (!copy)
        return {};
    copy->RotateFlip(static_cast<Gdiplus::RotateFlipType>(rotateFlip));
    return { static_cast<int>(copy->GetWidth()), static_cast<int>(copy->GetHeight()) };
}

// Takes ownership of a freshly loaded image, measures a copy of it, and frees both on return.
Size MeasuredSize(std::unique_ptr<Gdiplus::Bitmap> image, int rotateFlip)
{
    return RotatedSize(image.get(), rotateFlip);
}

} // namespace

// Only the point and rotate-flip are set; the right and bottom and the source section keep the
// record's defaults.
CSkinDrawing::Placement CSkinDrawing::AtPoint(int x, int y, int rotateFlip)
{
    Placement placement;
    placement.values.left = x;
    placement.values.top = y;
    placement.values.rotateFlip = rotateFlip;
    return placement;
}

CSkinDrawing::Placement CSkinDrawing::Natural(int x, int y, int width, int height, int rotateFlip)
{
    Placement placement = AtPoint(x, y, rotateFlip);
    // The section runs from the image's top-left corner over its measured size, so it names the
    // whole rotated image. Example: AddImage with a resource that fails to load at (5, 5) rewrites
    // a placed image at (5, 5) with the same rotate-flip and defaults, whatever its section.
    placement.values.sourceRight = width;
    placement.values.sourceBottom = height;
    // An image that could not be measured matches whatever section.
    placement.compareSource = width != 0 || height != 0;
    return placement;
}

CSkinDrawing::Placement CSkinDrawing::Section(int x, int y, const RECT& source, int rotateFlip)
{
    Placement placement = AtPoint(x, y, rotateFlip);
    placement.values.sourceLeft = source.left;
    placement.values.sourceTop = source.top;
    placement.values.sourceRight = source.right;
    placement.values.sourceBottom = source.bottom;
    return placement;
}

CSkinDrawing::Placement CSkinDrawing::IntoRect(const RECT& dest, BOOL fullWidth, BOOL fullHeight, int drawMode,
    int rotateFlip)
{
    Placement placement;
    SkinRotatedImage& values = placement.values;
    values.left = dest.left;
    values.top = dest.top;
    values.right = dest.right;
    values.bottom = dest.bottom;
    values.fullWidth = fullWidth;
    values.fullHeight = fullHeight;
    values.drawMode = drawMode;
    values.rotateFlip = rotateFlip;
    // The source fields stay at their defaults and are not compared, so a whole image into a
    // rectangle matches a placed section with the same rectangle, flags and rotate-flip.
    placement.compareSource = false;
    return placement;
}

CSkinDrawing::Placement CSkinDrawing::SectionIntoRect(const RECT& dest, const RECT& source, BOOL fullWidth,
    BOOL fullHeight, int drawMode, int rotateFlip)
{
    // Reuses IntoRect for the destination, then sets the section and turns the source comparison
    // back on.
    Placement placement = IntoRect(dest, fullWidth, fullHeight, drawMode, rotateFlip);
    placement.values.sourceLeft = source.left;
    placement.values.sourceTop = source.top;
    placement.values.sourceRight = source.right;
    placement.values.sourceBottom = source.bottom;
    placement.compareSource = true;
    return placement;
}

// Placed images match whatever an element's kind; the draw mode is never
// part of the match.
void CSkinDrawing::SetPlaced(const ImageReference& reference, const Placement& placement)
{
    const SkinRotatedImage& wanted = placement.values;
    auto match = std::find_if(m_imageList.begin(), m_imageList.end(), [&](const SkinImageElement& element) {
        const SkinRotatedImage& placed = element.placed;
        bool samePlace = placed.left == wanted.left && placed.top == wanted.top && placed.right == wanted.right
            && placed.bottom == wanted.bottom && placed.fullWidth == wanted.fullWidth
            && placed.fullHeight == wanted.fullHeight && placed.rotateFlip == wanted.rotateFlip;
        bool sameSource = placed.sourceLeft == wanted.sourceLeft && placed.sourceTop == wanted.sourceTop
            && placed.sourceRight == wanted.sourceRight && placed.sourceBottom == wanted.sourceBottom;
        // Example: AddImageRect with the rectangle of an earlier AddImageRectSection matches that
        // element and swaps its image, keeping its section; AddImageRectSection after AddImageRect
        // compares sections and so appends a second element unless they agree.
        return samePlace && (!placement.compareSource || sameSource);
    });
    SkinRotatedImage* target = nullptr;
    if (match != m_imageList.end()) {
        // A match keeps every placement value it had, draw mode included; only the image reference
        // below is rewritten.
        target = &match->placed;
    } else if (reference.given) {
        SkinImageElement element;
        element.kind = SkinElementPlaced;
        element.placed = wanted;
        m_imageList.push_back(std::move(element));
        // The pointer is taken after push_back, which can reallocate the list and move earlier
        // elements.
        target = &m_imageList.back().placed;
    } else {
        return;
    }
    // As with pieces, the fields of the other sources are left as they were.
    target->source = reference.source;
    if (reference.source == SkinImageSourceResource) {
        target->resourceId = reference.id;
        target->resourceType = reference.type;
    } else if (reference.source == SkinImageSourceFile) {
        target->filePath = reference.path;
    } else {
        target->image = reference.image;
    }
}

void CSkinDrawing::AddImage(UINT id, const CString& type, int x, int y, int rotateFlip)
{
    // The image is loaded here only to measure it; the element keeps the reference, and drawing
    // loads the image again each time.
    Size size = MeasuredSize(LoadSkinImageFromResource(id, type), rotateFlip);
    SetPlaced(FromResource(id, type), Natural(x, y, size.width, size.height, rotateFlip));
}

void CSkinDrawing::AddImageAtFromFile(const CString& path, int x, int y, int rotateFlip)
{
    Size size = MeasuredSize(LoadSkinImageFromFile(path), rotateFlip);
    SetPlaced(FromFile(path), Natural(x, y, size.width, size.height, rotateFlip));
}

void CSkinDrawing::AddImageAtFromObject(const Gdiplus::Bitmap* image, int x, int y, int rotateFlip)
{
    // The caller's image is measured directly, with no load.
    Size size = RotatedSize(image, rotateFlip);
    SetPlaced(FromObject(image), Natural(x, y, size.width, size.height, rotateFlip));
}

void CSkinDrawing::AddImageSection(UINT id, const CString& type, int x, int y, const RECT& source, int rotateFlip)
{
    // Section forms store the section as given and measure nothing.
    SetPlaced(FromResource(id, type), Section(x, y, source, rotateFlip));
}

void CSkinDrawing::AddImageSectionFromFile(const CString& path, int x, int y, const RECT& source, int rotateFlip)
{
    SetPlaced(FromFile(path), Section(x, y, source, rotateFlip));
}

void CSkinDrawing::AddImageSectionFromObject(const Gdiplus::Bitmap* image, int x, int y, const RECT& source,
    int rotateFlip)
{
    SetPlaced(FromObject(image), Section(x, y, source, rotateFlip));
}

void CSkinDrawing::AddImageRect(UINT id, const CString& type, const RECT& dest, BOOL fullWidth, BOOL fullHeight,
    int drawMode, int rotateFlip)
{
    SetPlaced(FromResource(id, type), IntoRect(dest, fullWidth, fullHeight, drawMode, rotateFlip));
}

void CSkinDrawing::AddImageFromFile(const CString& path, const RECT& dest, BOOL fullWidth, BOOL fullHeight,
    int drawMode, int rotateFlip)
{
    SetPlaced(FromFile(path), IntoRect(dest, fullWidth, fullHeight, drawMode, rotateFlip));
}

void CSkinDrawing::AddImageRectFromObject(const Gdiplus::Bitmap* image, const RECT& dest, BOOL fullWidth,
    BOOL fullHeight, int drawMode, int rotateFlip)
{
    SetPlaced(FromObject(image), IntoRect(dest, fullWidth, fullHeight, drawMode, rotateFlip));
}

void CSkinDrawing::AddImageRectSection(UINT id, const CString& type, const RECT& dest, const RECT& source,
    BOOL fullWidth, BOOL fullHeight, int drawMode, int rotateFlip)
{
    SetPlaced(FromResource(id, type), SectionIntoRect(dest, source, fullWidth, fullHeight, drawMode, rotateFlip));
}

void CSkinDrawing::AddImageRectSectionFromFile(const CString& path, const RECT& dest, const RECT& source,
    BOOL fullWidth, BOOL fullHeight, int drawMode, int rotateFlip)
{
    SetPlaced(FromFile(path), SectionIntoRect(dest, source, fullWidth, fullHeight, drawMode, rotateFlip));
}

void CSkinDrawing::AddImageRectSectionFromObject(const Gdiplus::Bitmap* image, const RECT& dest, const RECT& source,
    BOOL fullWidth, BOOL fullHeight, int drawMode, int rotateFlip)
{
    SetPlaced(FromObject(image), SectionIntoRect(dest, source, fullWidth, fullHeight, drawMode, rotateFlip));
}

void CSkinDrawing::RemoveImage(UINT id, const CString& type)
{
    // The resource fields are compared whatever the element's current source, so an element
    // switched from a resource to a file by a later adder can still be removed by its old
    // resource.
    auto match = std::find_if(m_imageList.begin(), m_imageList.end(), [&](const SkinImageElement& element) {
        return element.kind == SkinElementPlaced && element.placed.resourceId == id
            && element.placed.resourceType.Compare(type) == 0;
    });
    if (match != m_imageList.end())
        m_imageList.erase(match);
}

void CSkinDrawing::RemoveImageFromFile(const CString& path)
{
    auto match = std::find_if(m_imageList.begin(), m_imageList.end(), [&](const SkinImageElement& element) {
        // Likewise an element that once had this path can match after switching to another source.
        return element.kind == SkinElementPlaced && element.placed.filePath.Compare(path) == 0;
    });
    if (match != m_imageList.end())
        m_imageList.erase(match);
}

void CSkinDrawing::RemoveMarkedImages()
{
    // One pass removes all placed elements; pieces and frames keep their relative order.
    std::erase_if(m_imageList, [](const SkinImageElement& element) { return element.kind == SkinElementPlaced; });
}
