/*
 * Turns the shell's icon for a program file into a GDI+ bitmap. The shell's icon handle is
 * destroyed once the bitmap has been made.
 */
#include "toolpanel/panel/ProgramIcon.h"

#include "platform/files/ShellFileInfo.h"
#include "platform/gfx/Gdi.h"
#include "skin/painter/SkinImageLoad.h"

std::unique_ptr<Gdiplus::Bitmap> LoadProgramIcon(const CString& path, std::unique_ptr<Gdiplus::Bitmap>& source)
{
    SHFILEINFO info {};
    if (::SHGetFileInfo(path, 0, &info, sizeof info, SHGFI_ICON | SHGFI_DISPLAYNAME) == 0 || info.hIcon == nullptr)
        return nullptr;
    std::unique_ptr<Gdiplus::Bitmap> image = LoadSkinImageFromIcon(info.hIcon, source);
    ::DestroyIcon(info.hIcon);
    return image;
}
