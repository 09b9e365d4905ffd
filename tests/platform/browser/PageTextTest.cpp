// The pure parts of page loading: addresses, decoding and cleaning.

#include "platform/base/CodePage.h"
#include "platform/browser/internal/page/PageCharset.h"
#include "platform/browser/internal/page/PageSource.h"
#include "platform/browser/internal/page/PageUrl.h"

#include <gtest/gtest.h>

using namespace platform::browser;

TEST(PageUrl, LinksResolveAgainstTheirPage)
{
    struct Case {
        const char* name;
        const char* base;
        const char* reference;
        const char* expected;
    };
    // Bars are kept as written rather than percent-encoded. A res address resolves after its
    // module path, backslashes and all, and javascript links come back unchanged.
    const Case cases[] = {
        { "relative file", "http://127.0.0.1:81/Pages/a.html", "b.html", "http://127.0.0.1:81/Pages/b.html" },
        { "rooted path", "http://127.0.0.1:81/Pages/a.html", "/x/y.png", "http://127.0.0.1:81/x/y.png" },
        { "up a folder", "http://127.0.0.1/a/b/c.html", "../d.html", "http://127.0.0.1/a/d.html" },
        { "query only", "http://127.0.0.1/a.html?x=1", "?y=2", "http://127.0.0.1/a.html?y=2" },
        { "absolute stays", "http://127.0.0.1/a.html", "http://localhost/b", "http://localhost/b" },
        { "bars stay", "http://127.0.0.1/a.html", "Start|42|7.project", "http://127.0.0.1/Start|42|7.project" },
        { "resource page", "res://\\opt\\box\\Parthen.EXE/ErrorHtml", "gif/ErrorImage", "res://\\opt\\box\\Parthen.EXE/gif/ErrorImage" },
        { "javascript link", "http://127.0.0.1/a.html", "javascript:void(0)", "javascript:void(0)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResolveUrl(c.base, c.reference), c.expected);
    }
}

TEST(PageUrl, OnlyLoopbackHttpIsFetchable)
{
    struct Case {
        const char* url;
        bool loopback;
    };
    const Case cases[] = {
        { "http://127.0.0.1/a", true },
        { "http://127.0.0.1:8080/a?b", true },
        { "http://LOCALHOST:81/", true },
        { "https://127.0.0.1/a", false },
        { "http://127.0.0.2/a", false },
        { "http://192.0.2.1/", false },
        { "http://example.com/", false },
        { "http://user@127.0.0.1/", false },
        { "http://127.0.0.1.example.com/", false },
        { "ftp://127.0.0.1/", false },
        { "res://\\opt\\Parthen.EXE/ErrorHtml", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(IsLoopbackHttp(c.url), c.loopback);
    }
}

TEST(PageUrl, ResourceAddressesSplitAtTheModule)
{
    auto parsed = ParseResourceUrl("res://\\opt\\box\\Parthen.EXE/gif/ErrorImage#top");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->module, "\\opt\\box\\Parthen.EXE");
    EXPECT_EQ(parsed->resource, "gif/ErrorImage");
    // An address with no resource part, or with an empty module, gives no result.
    EXPECT_FALSE(ParseResourceUrl("res://\\opt\\box\\Parthen.EXE"));
    EXPECT_FALSE(ParseResourceUrl("res:///ErrorHtml"));
    EXPECT_FALSE(ParseResourceUrl("http://127.0.0.1/x"));
}

TEST(PageCharset, TheEncodingComesFromMarkHeaderMetaOrTheSystemCodePage)
{
    // The same two characters encoded as GBK; each case must decode back to the UTF-8 original.
    const std::string chinese = "中文";
    const std::string gbk = platform::Utf8ToGbk(chinese);
    struct Case {
        const char* name;
        std::string bytes;
        const char* contentType;
    };
    // The cases set the order of precedence. A byte-order mark outweighs a header naming gbk, and
    // the header's charset is used when present. A meta tag is read when the header names none,
    // and with nothing said or an unknown name the bytes are read as GBK.
    const Case cases[] = {
        { "byte-order mark", "\xEF\xBB\xBF" + chinese, "text/html; charset=gbk" },
        { "charset of the answer", gbk, "text/html; charset=GB2312" },
        { "meta charset", "<meta charset=\"utf-8\">" + chinese, "text/html" },
        { "meta http-equiv", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">" + gbk, "" },
        { "nothing said: GBK", gbk, "" },
        { "an unknown name: GBK", gbk, "text/html; charset=no-such-set" },
        { "big5", "\xA4\xA4\xA4\xE5", "text/html; charset=big5" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(DecodePage(c.bytes, c.contentType).find(chinese), std::string::npos);
    }
    EXPECT_EQ(DecodePage("a\xFF" "b", "text/html; charset=utf-8"), "a\xEF\xBF\xBD" "b") << "bad bytes become U+FFFD";
}

TEST(PageSource, PagesAreWrittenOutCleanWithWhatTheyLoad)
{
    // The base ends in a slash, so each reference resolves inside /p/.
    const PageSource page = ParsePage(
        "<title>T</title><link rel=stylesheet href=a.css><style>@import 'b.css'; p { background: url(\"c.png\") }</style>"
        "<p style=\"background:url(d.png)\" id=x>one <b>two</b><!-- gone --></p><img src=e.png><img src=e.png>"
        "<script src=f.js></script><script>var x = '</b>';</script><noscript>off</noscript><iframe src=g.html></iframe>"
        "<script type=\"text/template\">not run</script><td>cell",
        "http://127.0.0.1/p/");
    EXPECT_EQ(page.styleSheets, (std::vector<std::string> { "http://127.0.0.1/p/a.css", "http://127.0.0.1/p/b.css" }));
    // Images come in page order: first the style block, then the inline style, then the img tags.
    // The second e.png adds nothing.
    EXPECT_EQ(page.images, (std::vector<std::string> { "http://127.0.0.1/p/c.png", "http://127.0.0.1/p/d.png", "http://127.0.0.1/p/e.png" }));
    EXPECT_EQ(page.frames, std::vector<std::string> { "http://127.0.0.1/p/g.html" });
    // The text/template script is not counted. The other two are kept in order, one by address and
    // one by its text, and a closing tag inside the script's string does not end it.
    ASSERT_EQ(page.scripts.size(), 2u);
    EXPECT_EQ(page.scripts[0].source, "http://127.0.0.1/p/f.js");
    EXPECT_EQ(page.scripts[1].text, "var x = '</b>';");
    // Unquoted attributes are written out in double quotes. Comments, noscript content and scripts
    // are left out of the written HTML.
    EXPECT_NE(page.html.find("<p style=\"background:url(d.png)\" id=\"x\">one <b>two</b></p>"), std::string::npos) << page.html;
    EXPECT_EQ(page.html.find("gone"), std::string::npos);
    EXPECT_EQ(page.html.find("off"), std::string::npos);
    EXPECT_EQ(page.html.find("<script"), std::string::npos);
    EXPECT_FALSE(page.truncated);
}

TEST(PageSource, TextAndAttributesAreEscapedWhenWrittenOut)
{
    // The single-quoted attribute is written in double quotes, so its quote and its ampersand are
    // escaped. The text's entities stay escaped as they came.
    const PageSource page = ParsePage("<p title='a\"b&c'>x &lt; y &amp; z</p>", "http://127.0.0.1/");
    EXPECT_NE(page.html.find("<p title=\"a&quot;b&amp;c\">x &lt; y &amp; z</p>"), std::string::npos) << page.html;
}

TEST(PageSource, BoundsCutHostileMarkup)
{
    struct Case {
        const char* name;
        std::string page;
        const char* kept;
        const char* cut;
    };
    // Each string just passes one bound. There are ten spans past the nesting depth, kMaxPageTags
    // br tags that pass the tag bound together with the paragraph tags, and ten empty pairs past
    // the element bound.
    std::string deep;
    for (int i = 0; i < kMaxNestingDepth + 10; ++i)
        deep += "<span>";
    std::string many;
    for (size_t i = 0; i < kMaxPageTags; ++i)
        many += "<br>";
    std::string wide;
    for (size_t i = 0; i < kMaxPageElements + 10; ++i)
        wide += "<i></i>";
    const Case cases[] = {
        { "nesting", "<p>top</p>" + deep + "bottom", "top", "bottom" },
        { "self-closing nesting", "<p>top</p>" + std::string(3000, ' ') + [] {
              std::string s;
              for (int i = 0; i < 3000; ++i)
                  s += "<div/>";
              return s;
          }() + "bottom", "top", "bottom" },
        { "tags", "<p>top</p>" + many + "<p>late</p>", "top", "late" },
        { "elements", "<p>top</p>" + wide + "<p>late</p>", "top", "late" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PageSource page = ParsePage(c.page, "http://127.0.0.1/");
        // In each case the cut is reported, the text before the bound stays and the text after it
        // is gone.
        EXPECT_TRUE(page.truncated);
        EXPECT_NE(page.html.find(c.kept), std::string::npos);
        EXPECT_EQ(page.html.find(c.cut), std::string::npos);
    }
}

TEST(PageSource, FragmentsHaveNoDocumentAroundThem)
{
    // A fragment is written with no html or body around it, and its script is dropped.
    EXPECT_EQ(ParseFragment("a <b>b</b><script>x()</script>", "http://127.0.0.1/").html, "a <b>b</b>");
}
