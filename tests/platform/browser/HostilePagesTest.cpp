// Pages made to hurt the control: each one loads in bounded time, leaves
// the control working, and is cut where it passes a bound.

#include "tests/platform/browser/BrowserFixture.h"

#include "platform/browser/internal/page/PageResources.h"
#include "platform/gfx/PngWriter.h"
#include "platform/gfx/Surface.h"
#include "platform/window/automation/Automation.h"
#include "tests/support/files/TempFolder.h"

#include <chrono>
#include <fstream>
#include <sstream>

using namespace testsupport;
using namespace platform::browser;

namespace {

class HostilePages : public BrowserFixture {
protected:
    // Each call routes one fixed reply. The content type defaults to UTF-8 HTML, and image bodies
    // pass their own type.
    void Serve(const std::string& path, std::string body, const std::string& type = "text/html; charset=utf-8")
    {
        testsupport::HttpReply reply;
        reply.body = std::move(body);
        reply.Header("Content-Type", type);
        m_server.Route(path, reply);
    }

    // Loads and expects the page to complete within `limit`.
    void LoadWithin(const std::string& path, std::chrono::seconds limit)
    {
        // The load counts as finished on either DocumentComplete or NavigateError, so a page the
        // control refuses still ends the wait. The ASSERT stops the test if the pump runs out of
        // time, and the EXPECT checks the wall time as well.
        const auto start = std::chrono::steady_clock::now();
        Navigate(Url(path));
        ASSERT_TRUE(PumpUntil([&] { return m_recorder->Count("DocumentComplete") + m_recorder->Count("NavigateError") > 0; }, limit));
        EXPECT_LT(std::chrono::steady_clock::now() - start, limit);
    }
};

std::string Png(int width, int height)
{
    // The image is written to a temporary file and read back whole before the folder goes out of
    // scope at return.
    testsupport::TempFolder folder;
    auto surface = platform::gfx::Surface::Create(width, height);
    surface->Fill(0xFF3080C0);
    const std::string path = folder.Native("image.png");
    EXPECT_EQ(platform::gfx::WritePng(*surface, path), platform::gfx::PngStatus::Ok);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A PNG whose header claims a size its few bytes do not hold.
std::string ClaimedPng(std::uint32_t width, std::uint32_t height)
{
    std::string bytes = Png(4, 4);
    // Bytes 16 to 19 hold the width and bytes 20 to 23 the height in the PNG header chunk, stored
    // big-endian. For example, 100000 is 0x000186A0, written as 00 01 86 A0. The rest of the file
    // still describes a 4 by 4 image.
    for (int i = 0; i < 4; ++i) {
        bytes[16 + i] = static_cast<char>(width >> (24 - 8 * i));
        bytes[20 + i] = static_cast<char>(height >> (24 - 8 * i));
    }
    return bytes;
}

} // namespace

TEST_F(HostilePages, DeepNestingIsCutAndTheRestShows)
{
    std::string page = "<html><body><p id=\"top\">顶部</p>";
    // A hundred thousand unclosed divs nest the text far below the depth bound, while the
    // paragraph before them stays shallow.
    for (int i = 0; i < 100000; ++i)
        page += "<div>";
    page += "deep";
    Serve("/deep.html", page);
    LoadWithin("/deep.html", std::chrono::seconds(20));
    EXPECT_TRUE(m_recorder->Saw("DocumentComplete " + Url("/deep.html")));
    EXPECT_NE(Text().find("顶部"), std::string::npos);
    EXPECT_EQ(Text().find("deep"), std::string::npos) << "text below the nesting bound is left out";
    ASSERT_TRUE(Load(Page("Loads.html"))) << "the control still works";
}

TEST_F(HostilePages, EndlessScriptsEndWithAnErrorAndLaterScriptsRun)
{
    // Five scripts never end on their own: a plain loop, a loop inside a catch, a string and an
    // array that grow without end, and endless recursion. The sixth must still run and replace the
    // paragraph's text.
    Serve("/endless.html",
        "<html><body><p id=\"after\">before</p>"
        "<script>while (true) {}</script>"
        "<script>try { for (;;) {} } catch (e) { for (;;) {} }</script>"
        "<script>var text = 'x'; for (;;) text = text + text;</script>"
        "<script>var objects = []; for (;;) objects.push({ a: 1, b: 'b' });</script>"
        "<script>function down() { return down() + 1; } down();</script>"
        "<script>document.getElementById('after').innerText = 'ran';</script></body></html>");
    LoadWithin("/endless.html", std::chrono::seconds(30));
    EXPECT_EQ(Text().find("before"), std::string::npos);
    EXPECT_NE(Text().find("ran"), std::string::npos);
    // Each runaway script is expected to report exactly one error through an Exec call whose line
    // begins with Exec 40. rfind at position 0 tests for that prefix.
    size_t errors = 0;
    for (const std::string& call : m_site->calls)
        errors += call.rfind("Exec 40", 0) == 0 ? 1 : 0;
    EXPECT_EQ(errors, 5u) << ::testing::PrintToString(m_site->calls);
}

TEST_F(HostilePages, ScriptsReplaceContentThatHoldsTables)
{
    // Only the last of the two assignments to a may show, and a table row written into a paragraph
    // must still show its text.
    Serve("/tables.html",
        "<html><body><div id=\"a\"><table><tr><td>old cell</td></tr></table></div><p id=\"b\">b</p>"
        "<script>var a = document.getElementById('a');"
        "a.innerHTML = '<table><tr><td>second</td></tr></table>';"
        "a.innerHTML = '<b>third</b>';"
        "document.getElementById('b').innerHTML = '<tr><td>stray row</td></tr>';</script></body></html>");
    LoadWithin("/tables.html", std::chrono::seconds(20));
    EXPECT_EQ(Text().find("old cell"), std::string::npos);
    EXPECT_EQ(Text().find("second"), std::string::npos);
    EXPECT_NE(Text().find("third"), std::string::npos);
    EXPECT_NE(Text().find("stray row"), std::string::npos);
    ASSERT_TRUE(Load(Page("Loads.html"))) << "the control still works";
}

TEST_F(HostilePages, HugeImagesAreLeftOutAndThePageLoads)
{
    // The query string makes each of the eight image addresses distinct, so each is fetched and
    // decoded on its own.
    Serve("/claimed.png", ClaimedPng(100000, 100000), "image/png");
    Serve("/big.png", Png(2000, 2000), "image/png");
    std::string page = "<html><body><p>图片</p><img src=\"/claimed.png\">";
    for (int i = 0; i < 8; ++i)
        page += "<img src=\"/big.png?" + std::to_string(i) + "\">";
    Serve("/images.html", page + "</body></html>");
    LoadWithin("/images.html", std::chrono::seconds(20));
    EXPECT_TRUE(m_recorder->Saw("DocumentComplete " + Url("/images.html")));
}

TEST_F(HostilePages, DecodedPixelsOfOnePageStayWithinTheirBound)
{
    // The bound is checked on PageResources directly. Each 2000 by 2000 image adds 4,000,000
    // pixels, so the number decoded is kMaxPagePixels divided by that, rounded down, and any later
    // image gets no decoded image.
    PageResources resources;
    const std::string big = Png(2000, 2000);
    int decoded = 0;
    for (int i = 0; i < 8; ++i) {
        FetchResult result;
        result.url = "http://127.0.0.1/big" + std::to_string(i) + ".png";
        result.status = FetchStatus::Ok;
        result.body = big;
        resources.Add(result);
        decoded += resources.Image(result.url) != nullptr ? 1 : 0;
    }
    FetchResult claimed;
    claimed.url = "http://127.0.0.1/claimed.png";
    claimed.status = FetchStatus::Ok;
    claimed.body = ClaimedPng(100000, 100000);
    resources.Add(claimed);
    // The forged header claims 100000 by 100000, that is 10,000,000,000 pixels.
    EXPECT_EQ(resources.Image(claimed.url), nullptr);
    EXPECT_EQ(decoded, static_cast<int>(kMaxPagePixels / (2000 * 2000)));
    EXPECT_LE(resources.DecodedPixels(), kMaxPagePixels);
}

TEST_F(HostilePages, APageAboveTheSizeBoundFails)
{
    // A body one byte over kMaxFetchBytes must fail the navigation exactly once.
    Serve("/huge.html", std::string(kMaxFetchBytes + 1, 'x'));
    LoadWithin("/huge.html", std::chrono::seconds(20));
    EXPECT_EQ(m_recorder->Count("NavigateError " + Url("/huge.html")), 1u);
}

TEST_F(HostilePages, HugeBoxesLayOutAndPaint)
{
    // The box is a hundred million pixels on each side with a repeated background, and the cell
    // spans a hundred thousand columns. The test asks only that the page finish and its text show.
    Serve("/boxes.html",
        "<html><body><div style=\"width:100000000px;height:100000000px;border:10px solid red;"
        "background:url(/Pages/banner.png) repeat\">大</div><table><tr><td colspan=\"100000\">x</td></tr></table></body></html>");
    LoadWithin("/boxes.html", std::chrono::seconds(20));
    platform::window::automation::PumpUntilIdle();
    EXPECT_NE(Text().find("大"), std::string::npos);
}
