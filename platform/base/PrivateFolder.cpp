/*
 * Creates and vets per-user private folders: PreparePrivateFolder makes or checks one folder, and
 * PrivateTemporaryFolder builds the per-uid path under the temporary folder and passes it through
 * that check.
 */
#include "platform/base/PrivateFolder.h"

#include "platform/base/LastError.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

DWORD PreparePrivateFolder(const std::string& folder)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return ErrorFromErrno(errno);
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0)
        return ErrorFromErrno(errno);
    // lstat does not follow links, so a symlink fails S_ISDIR; mode 0750, for example, has 0050 in
    // the 077 bits and is refused.
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0)
        return ERROR_ACCESS_DENIED;
    return ERROR_SUCCESS;
}

std::string PrivateTemporaryFolder()
{
    std::error_code error;
    std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error)
        temporary = "/tmp";
    std::string folder = (temporary / ("travik-" + std::to_string(::geteuid()))).string();
    return PreparePrivateFolder(folder) == ERROR_SUCCESS ? folder : std::string();
}

} // namespace platform
