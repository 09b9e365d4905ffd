#pragma once

// The image of a local program's grid item: the icon the shell gives for
// its program file.

#include "platform/base/CString.h"
#include "platform/gfx/Gdiplus.h"

#include <memory>

// Null when the file is missing or the shell gives no icon for it. For a
// 32-bit icon `source` receives the image the result was read from; the
// caller frees it after the result.
std::unique_ptr<Gdiplus::Bitmap> LoadProgramIcon(const CString& path, std::unique_ptr<Gdiplus::Bitmap>& source);
