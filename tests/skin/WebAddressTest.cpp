/*
 * Checks that IsWebAddress accepts http and https in any letter case only when something follows
 * "://". Every other scheme, the empty string, a path, a leading space and a lookalike scheme are
 * rejected.
 */
#include "skin/controls/WebAddress.h"

#include <gtest/gtest.h>

TEST(WebAddress, OnlyHttpAndHttpsReachTheShell)
{
    struct Case {
        const char* address;
        bool web;
    };
    const Case cases[] = {
        { "http://127.0.0.1/page", true },
        { "https://127.0.0.1/", true },
        { "HTTP://127.0.0.1", true },
        { "HtTpS://x", true },
        { "http://", false },
        { "", false },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "\\opt\\box\\Travik.exe", false },
        { "ftp://127.0.0.1/", false },
        { " http://127.0.0.1/", false },
        { "httpx://127.0.0.1/", false },
        { "mailto:someone@127.0.0.1", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(IsWebAddress(CString(c.address)), c.web);
    }
}
