// The information window as the user sees it: started by the box with its
// start keyword, it shows the page that the Sallowby file names, or the
// default page when the file is missing or does not decipher, both served
// by the box's services program. The pictures go to TRAVIK_SCREENSHOT_DIR
// when it is set.

#include "platform/gfx/ImageDecoder.h"
#include "platform/window/automation/RemoteAutomation.h"
#include "tests/newswindow/InfoProgram.h"
#include "tests/support/services/ServicesProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

using platform::window::automation::remote::Session;
using testsupport::InfoProgram;

// A point of the page's head band, clear of its text, in window pixels.
constexpr POINT kHeadPoint { 600, 33 };
constexpr std::uint32_t kNewsHead = 0xFFE8F4FC;
constexpr std::uint32_t kDefaultHead = 0xFF2F7FC1;

// The pixel at `point` of the PNG at `path`; 0 when it cannot be read.
std::uint32_t PixelOf(const fs::path& path, POINT point)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    platform::gfx::DecodedImage image;
    if (platform::gfx::DecodeImage({ reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size() }, image)
            != platform::gfx::DecodeStatus::Ok
        || point.x >= image.width || point.y >= image.height)
        return 0;
    return image.frames.front().pixels[static_cast<std::size_t>(point.y * image.width + point.x)];
}

enum class Sallowby { Page, Garbage, Missing };

TEST(InfoWindow, ShowsTheSallowbyFilesPageOrTheDefaultPage)
{
    struct Case {
        const char* name;
        Sallowby file;
        std::uint32_t head;
        const char* picture; // null: kept in the test's folder only
    };
    const Case cases[] = {
        { "the Sallowby file's page", Sallowby::Page, kNewsHead, "travikinfo_page.png" },
        { "no Sallowby file", Sallowby::Missing, kDefaultHead, "travikinfo_default_page.png" },
        { "a Sallowby file that does not decipher", Sallowby::Garbage, kDefaultHead, nullptr },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        InfoProgram program;
        fs::copy(TRAVIK_INFO_DATA, program.Folder().Native("data"), fs::copy_options::recursive);
        testsupport::ServicesProcess services(program.Folder().Native("data"), program.Folder().Native("journal"));
        program.SetEnvironment("TRAVIK_INFO_PAGE_HOST", "127.0.0.1:" + std::to_string(services.Port()));
        if (test.file == Sallowby::Page)
            ASSERT_EQ(testsupport::RunToEnd({ SALLOWBY_WRITER, services.Url("/oempage/news/Today.shtml"),
                          program.Module("Sallowby.dll") }),
                0);
        if (test.file == Sallowby::Garbage)
            program.Folder().WriteFile("box/Sallowby.dll", "zz not hex\r\n");

        auto started = program.Start({ program.StartKeyword() }, testsupport::UtcSeconds(2014, 3, 4, 9, 0));
        ASSERT_TRUE(program.WaitForWindow(*started));
        const HWND window = HandleFromValue<HWND>(program.PublishedWindow());
        const Session session(program.Folder().Native("objects"));

        const char* keep = std::getenv("TRAVIK_SCREENSHOT_DIR");
        const fs::path picture = test.picture && keep ? fs::path(keep) / test.picture
                                                      : fs::path(program.Folder().Native()) / "window.png";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        bool shown = false;
        while (!shown && std::chrono::steady_clock::now() < deadline) {
            shown = session.WriteWindowPng(window, picture.string()) && PixelOf(picture, kHeadPoint) == test.head;
            if (!shown)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_TRUE(shown) << "the page's head band never showed";
        const auto facts = session.Describe(window);
        ASSERT_TRUE(facts);
        EXPECT_TRUE(facts->visible);
        EXPECT_EQ(facts->rect.right - facts->rect.left, 690);
        EXPECT_EQ(facts->rect.bottom - facts->rect.top, 433);
        started->Kill();
    }
}

} // namespace
