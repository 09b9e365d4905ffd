/*
 * Keeps the last error per thread and maps POSIX errno values onto the platform's error codes.
 */
#include "platform/base/LastError.h"

#include <cerrno>

namespace {
// Each thread starts at ERROR_SUCCESS and sees only its own value.
thread_local DWORD t_lastError = ERROR_SUCCESS;
}

DWORD GetLastError()
{
    return t_lastError;
}

void SetLastError(DWORD error)
{
    t_lastError = error;
}

namespace platform {

DWORD ErrorFromErrno(int error)
{
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ETIMEDOUT:
        return ERROR_TIMEOUT;
    // Any errno not listed, such as EINTR, becomes ERROR_INVALID_PARAMETER.
    default:
        return ERROR_INVALID_PARAMETER;
    }
}

} // namespace platform
