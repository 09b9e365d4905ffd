#include "toolpanel/ProfileText.h"

#include "platform/files/FileApi.h"
#include "platform/files/ProfileApi.h"

#include <string>

namespace toolpanel {

namespace {

constexpr size_t kFirstWholeBuffer = 102400;
// A list value beyond this is no list any more; the read stops growing.
constexpr size_t kLargestWholeBuffer = 64 * 1024 * 1024;

} // namespace

CString ReadProfileText(const char* section, const char* key, const CString& path, size_t bufferSize)
{
    std::string buffer(bufferSize, '\0');
    DWORD length = GetPrivateProfileString(section, key, "", buffer.data(), static_cast<DWORD>(bufferSize), path);
    buffer.resize(length);
    return CString(std::move(buffer));
}

CString ReadWholeProfileString(const char* section, const char* key, const CString& path)
{
    for (size_t size = kFirstWholeBuffer;; size *= 2) {
        std::string buffer(size, '\0');
        DWORD length = GetPrivateProfileString(section, key, "", buffer.data(), static_cast<DWORD>(size), path);
        // A value that fills the buffer (up to a double-byte character that
        // did not fit) may have been cut: read again with more room.
        if (length + 2 < size || size >= kLargestWholeBuffer) {
            buffer.resize(length);
            return CString(std::move(buffer));
        }
    }
}

int32_t ReadProfileInt(const char* section, const char* key, int32_t absent, const CString& path)
{
    return static_cast<int32_t>(GetPrivateProfileInt(section, key, absent, path));
}

bool WriteProfileText(const char* section, const char* key, const CString& value, const CString& path)
{
    return WritePrivateProfileString(section, key, value, path) != FALSE;
}

bool EnsureFolderOf(const CString& path)
{
    return MakeSureDirectoryPathExists(path) != FALSE;
}

bool PathExists(const CString& path)
{
    return PathFileExists(path) != FALSE;
}

} // namespace toolpanel
