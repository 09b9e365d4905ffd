/*
 * Serves system error texts from a fixed table: MessageText maps a code to its interned GBK text,
 * and FormatMessageA checks the flags and copies that text with its terminator into the caller's
 * buffer.
 */
#include "platform/base/SystemMessage.h"

#include "platform/base/CodePage.h"
#include "platform/base/LastError.h"

#include <cstring>

namespace {

const char* MessageText(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
        return GBK("系统找不到指定的文件。\r\n");
    case ERROR_PATH_NOT_FOUND:
        return GBK("系统找不到指定的路径。\r\n");
    case ERROR_ACCESS_DENIED:
        return GBK("拒绝访问。\r\n");
    case ERROR_NOT_ENOUGH_MEMORY:
        return GBK("存储空间不足，无法处理此命令。\r\n");
    case ERROR_SHARING_VIOLATION:
        return GBK("另一个程序正在使用此文件，进程无法访问。\r\n");
    default:
        return nullptr;
    }
}

} // namespace

DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer, DWORD size,
    va_list* arguments)
{
    // Masking off IGNORE_INSERTS leaves exactly FROM_SYSTEM to allow: 0x1200 passes, 0x1100 fails.
    if ((flags & ~FORMAT_MESSAGE_IGNORE_INSERTS) != FORMAT_MESSAGE_FROM_SYSTEM || !buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const char* text = MessageText(messageId);
    if (!text) {
        SetLastError(ERROR_MR_MID_NOT_FOUND);
        return 0;
    }
    size_t length = std::strlen(text);
    // The copy needs length plus one byte: a 10-byte text needs a size of 11 or more.
    if (length >= size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, text, length + 1);
    return static_cast<DWORD>(length);
}
