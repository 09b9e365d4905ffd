#pragma once

// How the face names the system uses map to installed font families, for
// every part of the layer that draws text. Thread-safe.

#include <string>
#include <string_view>

namespace platform::gfx {

// The fontconfig family for a face the system names (UTF-8): the Song
// faces map to the installed CJK face, the generic names pass through;
// empty when the face is not installed.
std::string MapFontFace(std::string_view faceUtf8);
// The family that stands in for a face that cannot be found.
std::string GenericSansSerif();

} // namespace platform::gfx
