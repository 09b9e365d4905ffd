// The server's entries, icons, packages and redirects are not to be
// trusted: each hostile case ends in the install's own failure or in its
// safe form, writes nothing outside the module folder and starts nothing
// that the entry did not name.

#include "tests/toolpanel/install/ToolWorkFixture.h"

#include "platform/base/CodePage.h"
#include "tests/net/NetTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace toolpanel::testing {
namespace {

using ::testing::IsEmpty;

// One install scenario: extra server config, the published entry, the expected InstallTool result
// and catalogue state, and module-relative paths that must or must not exist afterwards.
struct HostileCase {
    const char* name;
    std::string servicesIni;
    PublishedTool tool;
    int result;
    int32_t state; // ToolState::None: the tool was dropped
    // Files of the module folder the case must (not) leave.
    std::vector<std::string> present;
    std::vector<std::string> absent;
};

std::vector<HostileCase> Cases()
{
    // 3000 bytes, used as the tool name and as the tail of a first line on port 1 of loopback; the
    // case expects Installed, so the second line must be reached after that one.
    const std::string longName(3000, 'n');
    // Failures that drop the entry expect ToolState::None; failures after the entry was listed
    // expect Listed.
    return {
        { "program path climbing out of the module folder", "",
            { .id = 601, .fileName = "..\\..\\escaped\\Probe.exe" }, InstallResult::Failed, ToolState::None, {},
            { "tools/probe" } },
        { "absolute package folder", "", { .id = 602, .folder = "/escaped" }, InstallResult::Failed, ToolState::None, {},
            {} },
        { "package folder climbing out", "", { .id = 603, .folder = "tools/../../escaped" }, InstallResult::Failed,
            ToolState::None, {}, {} },
        { "icon name with folders keeps only its file name", "",
            { .id = 604, .picture = "..\\..\\..\\escaped_icon.png", .servedIcon = "escaped.png" },
            InstallResult::Installed, ToolState::Installed,
            { "traviktools/nimbetskin/604/escaped.png", "tools/probe/Probe.exe" }, {} },
        { "icon name of dots only", "", { .id = 605, .picture = "..", .servedIcon = "" }, InstallResult::Failed,
            ToolState::None, {}, { "tools/probe" } },
        { "over-long name and first line", "",
            { .id = 606, .name = longName, .lines = { "http://127.0.0.1:1/" + longName, "<package>" } },
            InstallResult::Installed, ToolState::Installed, { "tools/probe/Probe.exe" }, {} },
        { "entry without the keys of a tool", "", { .id = 607, .rawEntry = "[ToolInfo]\r\nToolName=x\r\n" },
            InstallResult::Failed, ToolState::None, {}, { "tools/probe" } },
        { "entry without download lines", "", { .id = 608, .lines = {} }, InstallResult::Failed, ToolState::Listed, {},
            { "tools/probe/Probe.exe" } },
        { "names cut in the middle of a GBK character", "",
            { .id = 609,
                .rawEntry = "[ToolInfo]\r\nFlag=0\r\nver=1\r\nToolName=\xB9\xA4\xBE\r\nZoneName=\xBE\r\n"
                            "NormalPicture=probe_icon.png\r\nDownloadUrl1=<package>\r\n"
                            "FileName=tools\\probe\\Probe.exe\r\nDownloadFileDir=tools\\probe\r\n" },
            InstallResult::Installed, ToolState::Installed, { "tools/probe/Probe.exe" }, {} },
        { "package that is not a program", "", { .id = 610, .packageBytes = "MZ this is no program\n" },
            InstallResult::Failed, ToolState::Listed, {}, { "tools/probe/610_p.dat", "tools/probe/610_p.exe" } },
        { "redirect to a host of the internet", "[Redirect]\n/moved/611=302 http://other.example/611_p.dat\n",
            { .id = 611, .lines = { "/moved/611" } }, InstallResult::Failed, ToolState::Listed, {},
            { "tools/probe/Probe.exe", "tools/probe/611_p.dat" } },
        { "redirect to another scheme", "[Redirect]\n/moved/612=302 file:///etc/passwd\n",
            { .id = 612, .lines = { "/moved/612" } }, InstallResult::Failed, ToolState::Listed, {},
            { "tools/probe/Probe.exe", "tools/probe/612_p.dat" } },
    };
}

TEST(HostileServer, EachCaseFailsOrTakesTheSafeFormInsideTheModuleFolder)
{
    // Names other than loopback's are unknown, as they are to a box offline.
    testsupport::FakeResolver resolver;
    resolver.Add("localhost", testsupport::Loopback());
    // Cases() returns a fresh vector; each element is taken by reference so its /moved/ lines can
    // be rewritten in place.
    for (HostileCase& test : Cases()) {
        SCOPED_TRACE(test.name);
        // A new fixture for each case, so no files or catalogue state carry over.
        ToolWorkFixture box;
        box.StartServices(test.servicesIni);
        for (std::string& line : test.tool.lines) {
            // Lines starting with /moved/ become full URLs on this fixture's server, whose
            // redirect table comes from servicesIni.
            if (line.rfind("/moved/", 0) == 0)
                line = box.Url(line);
        }
        box.Publish(test.tool);
        // Entries outside the module folder before the install, compared with those after it.
        const std::vector<std::string> outside = box.EntriesOutsideModule();

        EXPECT_EQ(box.RunPumping([&] { return box.Work().InstallTool(test.tool.id, InstallMode::Panel); }), test.result);

        EXPECT_EQ(box.Catalogue().GetCatalogueToolState(test.tool.id), test.state);
        // HasTool must agree with the state: an entry whose state is None is gone from the
        // catalogue.
        EXPECT_EQ(box.Catalogue().HasTool(test.tool.id), test.state != ToolState::None);
        EXPECT_EQ(box.EntriesOutsideModule(), outside);
        for (const std::string& file : test.present)
            EXPECT_TRUE(box.Module().Exists(file)) << file;
        for (const std::string& file : test.absent)
            EXPECT_FALSE(box.Module().Exists(file)) << file;
        // Only the entry's own program may have run, and only when installed.
        if (test.result != InstallResult::Installed) {
            // The probe's log must hold no lines whenever the result is other than Installed.
            EXPECT_THAT(box.LogLines("tools/probe/runs.log"), IsEmpty());
        }
    }
}

} // namespace
} // namespace toolpanel::testing
