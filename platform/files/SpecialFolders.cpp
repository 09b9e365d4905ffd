/*
 * SHGetSpecialFolderPath looks up the desktop folder anew from the environment on each call. It
 * optionally creates the folder, confirms it is a folder, and copies its system-path form into the
 * caller's buffer. Each failure sets the last error.
 */
#include "platform/files/SpecialFolders.h"

#include "platform/base/LastError.h"
#include "platform/base/PrivateFolder.h"
#include "platform/files/PathMapping.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Empty when there is no desktop to be trusted.
std::string DesktopFolder()
{
    // A variable that is set but empty counts as unset.
    for (const char* variable : { "TRAVIK_DESKTOP_DIR", "XDG_DESKTOP_DIR" }) {
        if (const char* folder = std::getenv(variable); folder && *folder)
            return folder;
    }
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/Desktop";
    // No home: a folder in the shared temporary folder, used only when it is
    // this user's own, since another user could have made it beforehand.
    std::string own = platform::PrivateTemporaryFolder();
    if (own.empty() || platform::PreparePrivateFolder(own + "/Desktop") != ERROR_SUCCESS)
        return {};
    return own + "/Desktop";
}

} // namespace

BOOL SHGetSpecialFolderPath(HWND, LPSTR path, int folder, BOOL create)
{
    if (!path || (folder != CSIDL_DESKTOP && folder != CSIDL_DESKTOPDIRECTORY)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // From here on, every failure leaves an empty string in path.
    path[0] = '\0';
    std::string native = DesktopFolder();
    if (native.empty()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // Trailing slashes are removed, but a path of "/" alone is kept.
    while (native.size() > 1 && native.back() == '/')
        native.pop_back();
    std::error_code error;
    // Errors from creation are ignored; the directory test below decides the outcome.
    if (create)
        std::filesystem::create_directories(native, error);
    if (!std::filesystem::is_directory(native, error)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    CString system = platform::SystemPath(native);
    // The copy below includes the terminator, so the text must be shorter than MAX_PATH.
    if (system.GetLength() >= static_cast<int>(MAX_PATH)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(path, system.GetString(), static_cast<size_t>(system.GetLength()) + 1);
    return TRUE;
}
