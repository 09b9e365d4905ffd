/*
 * Checks FormatMessage with FORMAT_MESSAGE_FROM_SYSTEM against the system texts of five file
 * errors, written as UTF-8 and converted with Utf8ToGbk before comparing. A success returns the
 * byte count without the terminating 0 and keeps the last error. Each failing case returns 0, sets
 * the listed last error and leaves the buffer as it was.
 */
#include "platform/base/SystemMessage.h"

#include "platform/base/CodePage.h"
#include "platform/base/LastError.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(FormatMessage, FileErrorsHaveTheSystemsTexts)
{
    struct Case {
        DWORD error;
        const char* utf8;
    } const cases[] = {
        { ERROR_FILE_NOT_FOUND, "系统找不到指定的文件。\r\n" },
        { ERROR_PATH_NOT_FOUND, "系统找不到指定的路径。\r\n" },
        { ERROR_ACCESS_DENIED, "拒绝访问。\r\n" },
        { ERROR_NOT_ENOUGH_MEMORY, "存储空间不足，无法处理此命令。\r\n" },
        { ERROR_SHARING_VIOLATION, "另一个程序正在使用此文件，进程无法访问。\r\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        char buffer[100];
        // Filling with 'x' means std::string(buffer) can only stop at a 0 that FormatMessage wrote
        // itself.
        std::memset(buffer, 'x', sizeof buffer);
        // A marker value: reading 12345 afterwards shows that a success leaves the last error
        // alone.
        SetLastError(12345);
        DWORD length = FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, c.error, 0, buffer, sizeof buffer, nullptr);
        std::string expected = platform::Utf8ToGbk(c.utf8);
        EXPECT_EQ(length, expected.size());
        EXPECT_EQ(std::string(buffer), expected);
        EXPECT_EQ(GetLastError(), 12345u);
    }
}

TEST(FormatMessage, FailuresWriteNothing)
{
    struct Case {
        const char* name;
        DWORD flags;
        DWORD error;
        DWORD size;
        DWORD lastError;
    } const cases[] = {
        { "code without a text", FORMAT_MESSAGE_FROM_SYSTEM, 999, 100, ERROR_MR_MID_NOT_FOUND },
        { "text and 0 do not fit", FORMAT_MESSAGE_FROM_SYSTEM, ERROR_ACCESS_DENIED, 12, ERROR_INSUFFICIENT_BUFFER },
        { "no buffer size", FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, ERROR_ACCESS_DENIED, 0,
            ERROR_INSUFFICIENT_BUFFER },
        { "not from the system", FORMAT_MESSAGE_IGNORE_INSERTS, ERROR_ACCESS_DENIED, 100, ERROR_INVALID_PARAMETER },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char buffer[100] = "untouched";
        // Cleared so that the code checked afterwards can only come from the failing call.
        SetLastError(0);
        EXPECT_EQ(FormatMessage(c.flags, nullptr, c.error, 0, buffer, c.size, nullptr), 0u);
        EXPECT_EQ(GetLastError(), c.lastError);
        EXPECT_STREQ(buffer, "untouched");
    }
    // "拒绝访问。" and CR LF are 12 bytes; with the 0 they fit in 13.
    char buffer[13];
    // 13 bytes is exactly enough, which checks the size test at its edge: 12 bytes of text are
    // returned and the 0 takes the last byte.
    EXPECT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, 0, buffer, sizeof buffer, nullptr), 12u);
}

} // namespace
