// The panel's special addresses, the search body and the search reply.

#include "webpanel/SpecialLinks.h"

#include "platform/base/CodePage.h"

#include <gtest/gtest.h>

TEST(SpecialLinks, EndingsBecomeNotificationsWithTheirNumber)
{
    struct Case {
        const char* name;
        const char* url;
        WPARAM code;
        LPARAM value;
    };
    // The value is the number after the last bar, whether the bar is written plainly or as %7C in
    // either case. A pindrel ending takes the second part instead. Commend gives 0, and so does a
    // link without bars.
    const Case cases[] = {
        { "encoded bars, last part", "http://127.0.0.1/a%7C42%7C7.project", NotifyProjectLink, 7 },
        { "lower-case escape", "http://127.0.0.1/a%7c42%7c9.project", NotifyProjectLink, 9 },
        { "pindrel takes the second part", "http://127.0.0.1/a|5|9pindrel.project", NotifyPindrelProjectLink, 5 },
        { "pindrel without a second part", "http://127.0.0.1/apindrel.project", NotifyPindrelProjectLink, 0 },
        { "online", "http://127.0.0.1/g|12.online", NotifyOnlineLink, 12 },
        { "commend gives 0", "http://127.0.0.1/g|12.commend", NotifyCommendLink, 0 },
        { "no bars, no number", "http://127.0.0.1/start.project", NotifyProjectLink, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto link = SpecialLinkOf(c.url);
        ASSERT_TRUE(link);
        EXPECT_EQ(link->code, c.code);
        EXPECT_EQ(link->value, c.value);
    }
    EXPECT_FALSE(SpecialLinkOf("http://127.0.0.1/a|7.Project")) << "endings compare with their case";
    // An address with none of the special endings gives no link at all.
    EXPECT_FALSE(SpecialLinkOf("http://127.0.0.1/page.html"));
}

TEST(SpecialLinks, TheSearchBodyEscapesOnlyTheFormsReservedCharacters)
{
    // Only &, =, + and % are escaped. The space and the characters of the word pass through
    // unchanged.
    EXPECT_EQ(SearchBody(GBK("连连看 a&b=c+d%")), "word=连连看 a%26b%3Dc%2Bd%25");
}

TEST(SpecialLinks, ASearchReplyNamesItsResultAddress)
{
    struct Case {
        const char* name;
        std::string reply;
        const char* url;
    };
    // A reply needs bingo before an http address. Every bingo is removed, including inner ones,
    // and the trailing CR LF is dropped.
    const Case cases[] = {
        { "plain", "bingohttp://127.0.0.1/r.html", "http://127.0.0.1/r.html" },
        { "inner bingo removed too", "bingohttp://127.0.0.1/bingo/r.html\r\n", "http://127.0.0.1//r.html" },
        { "no bingo", "http://127.0.0.1/r.html", nullptr },
        { "not http", "bingofile:///etc/passwd", nullptr },
        { "only the first 260 bytes count", "bingohttp://127.0.0.1/" + std::string(300, 'x'), "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto url = SearchResultUrl(c.reply);
        if (c.url == nullptr) {
            EXPECT_FALSE(url);
        } else if (*c.url == '\0') {
            ASSERT_TRUE(url);
            EXPECT_EQ(url->GetLength(), 260 - 5);
        } else {
            ASSERT_TRUE(url);
            EXPECT_EQ(std::string(*url), c.url);
        }
    }
}
