#pragma once

// Text layout and drawing on pango, shared by GDI's DrawText and GDI+'s
// DrawString so that both measure exactly what they draw. Layouts are at
// 96 DPI with font options fixed here (never the machine's settings), so
// positions do not depend on the machine. Face names map to installed
// families through `MapFontFace`. Thread-safe (pango contexts per thread).

#include "platform/gfx/FontFaces.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

using cairo_t = struct _cairo;

namespace platform::gfx {

struct TextFont {
    std::string family; // as returned by MapFontFace
    double pixelSize = 12;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    bool operator==(const TextFont&) const = default;
};

enum class TextAlign { Near, Center, Far };

// How glyphs meet the pixel grid. GridFit: hinted outlines and metrics
// (the font's own bitmaps where it has them, as the Song face has at the
// small sizes) and the layout's origin on a whole pixel, so one-pixel
// strokes stay one pixel wide: GDI's text, and GDI+'s grid-fit hints.
// Smooth: unhinted outlines at exact fractional positions.
enum class TextHinting { GridFit, Smooth };
// Grey: anti-aliased edges; None: every pixel on or off.
enum class TextAntialias { Grey, None };

struct TextOptions {
    TextAlign horizontal = TextAlign::Near;
    TextAlign vertical = TextAlign::Near;
    // Break lines within the box width (CJK text may break anywhere).
    bool wrap = true;
    // Cut text that does not fit the box with an ellipsis.
    bool ellipsis = false;
    TextHinting hinting = TextHinting::GridFit;
    TextAntialias antialias = TextAntialias::Grey;

    bool operator==(const TextOptions&) const = default;
};

struct TextBox {
    double x = 0;
    double y = 0;
    // 0 means unbounded.
    double width = 0;
    double height = 0;

    bool operator==(const TextBox&) const = default;
};

struct TextBounds {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

class TextLayout {
public:
    TextLayout(std::string_view utf8, const TextFont& font, const TextOptions& options, const TextBox& box);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // The box the drawn text covers, alignment included.
    TextBounds Bounds() const;
    // Draws in straight ARGB colour, clipped to the box where it is bounded.
    void Draw(cairo_t* cr, std::uint32_t argb) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform::gfx
