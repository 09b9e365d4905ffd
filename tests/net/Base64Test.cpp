/*
 * Checks Base64Encode against fixed pairs, covering every padding length, text with a colon, and
 * bytes above 0x7F whose encoding uses '/'.
 */
#include "net/download/internal/Base64.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

TEST(Base64, EncodesWithPadding)
{
    struct Case {
        const char* in;
        const char* out;
    };
    static const Case kCases[] = {
        { "", "" }, { "f", "Zg==" }, { "fo", "Zm8=" }, { "foo", "Zm9v" }, { "foob", "Zm9vYg==" },
        { "user:pass", "dXNlcjpwYXNz" }, { "\xff\xfe\xfd", "//79" },
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Base64Encode(c.in), c.out);
    }
}

} // namespace
