/*
 * Answers shell file queries for existing files only. After the argument and existence checks, it
 * fills just the fields the flags ask for: a newly drawn generic icon each time, and a display
 * name taken from the path's last component.
 */
#include "platform/files/ShellFileInfo.h"

#include "platform/files/FileApi.h"
#include "platform/gfx/ImageSurfaces.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kIconSize = 32;

// A small window: a grey frame, a blue title bar and a white page.
HICON GenericProgramIcon()
{
    std::vector<std::uint32_t> pixels(kIconSize * kIconSize, 0);
    for (int y = 3; y < 29; ++y) {
        for (int x = 2; x < 30; ++x) {
            const bool frame = x == 2 || x == 29 || y == 3 || y == 28;
            const bool title = y < 10;
            pixels[y * kIconSize + x] = frame ? 0xFF5A6472 : title ? 0xFF2F6FC4 : 0xFFFAFBFD;
        }
    }
    return platform::gfx::CreateIconHandle(kIconSize, kIconSize, pixels);
}

// For example, "C:\Games\run.exe" gives "run.exe", and a path ending in a separator gives an empty
// name.
const char* FileNamePart(const char* path)
{
    const char* name = path;
    for (const char* at = path; *at != '\0'; ++at) {
        if (*at == '\\' || *at == '/')
            name = at + 1;
    }
    return name;
}

} // namespace

DWORD_PTR SHGetFileInfo(LPCSTR path, DWORD, SHFILEINFO* info, UINT infoSize, UINT flags)
{
    if (path == nullptr || info == nullptr || infoSize < sizeof(SHFILEINFO))
        return 0;
    if (::GetFileAttributes(path) == INVALID_FILE_ATTRIBUTES)
        return 0;
    if (flags & SHGFI_ICON)
        info->hIcon = GenericProgramIcon();
    if (flags & SHGFI_DISPLAYNAME)
        std::snprintf(info->szDisplayName, sizeof info->szDisplayName, "%s", FileNamePart(path));
    return 1;
}
