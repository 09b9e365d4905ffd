/*
 * Tests conversion between native paths (UTF-8 with "/") and system paths (GBK with "\") in both
 * directions. ExactSystemPath gives a value only when the native path converts without loss, and
 * gives none for characters GBK lacks.
 */
#include "platform/files/PathMapping.h"

#include "platform/base/CodePage.h"

#include <gtest/gtest.h>

namespace {

TEST(PathMapping, SystemAndNativeFormsMapBothWays)
{
    struct Case {
        const char* name;
        std::string native;
        std::string system;
    } const kCases[] = {
        { "plain", "/opt/box/a.ini", "\\opt\\box\\a.ini" },
        { "Chinese", "/opt/游戏盒/工具.ini", platform::Utf8ToGbk("\\opt\\游戏盒\\工具.ini") },
        // 乗 is 81 5C in GBK: its trail byte is no separator.
        { "trail byte equal to a backslash", "/opt/乗/x", platform::Utf8ToGbk("\\opt\\乗\\x") },
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::NativePath(c.system), c.native);
        EXPECT_EQ(platform::SystemPath(c.native).str(), c.system);
        // For paths GBK can hold, the exact form must equal the plain SystemPath result.
        std::optional<CString> exact = platform::ExactSystemPath(c.native);
        ASSERT_TRUE(exact);
        EXPECT_EQ(exact->str(), c.system);
    }
}

TEST(PathMapping, NoExactSystemPathForCharactersGbkLacks)
{
    EXPECT_FALSE(platform::ExactSystemPath("/home/u/한국/a.dll"));
    EXPECT_FALSE(platform::ExactSystemPath("/home/u/\xF0\x9F\x98\x80"));
}

} // namespace
