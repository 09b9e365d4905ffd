#pragma once

// What the tool grid's tests share: the panel's item settings, colour
// comparisons and the smallest box around a colour.

#include "platform/base/WinTypes.h"
#include "platform/window/framework/Geometry.h"

#include <cstdint>
#include <functional>

namespace grid_test {

// The item settings the tool panel gives every grid: boxes, mark images,
// caption colour and the layer table.
void ApplyPanelItemSettings();

// Whether two straight ARGB colours differ by at most `tolerance` in every
// channel.
bool Near(std::uint32_t actual, std::uint32_t expected, int tolerance = 2);

// `colour` (straight ARGB, opaque) drawn over `background` at `alpha`.
std::uint32_t Blend(std::uint32_t background, std::uint32_t colour, int alpha);

// The smallest rectangle of `area` whose pixels pass `keep`; empty when
// none does.
CRect BoxWhere(const CRect& area, const std::function<bool(int x, int y)>& keep);

} // namespace grid_test
