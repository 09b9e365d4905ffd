// A listed catalogue tool whose entry must come from the box's services at
// load time: kept while the services cannot be reached, dropped when they
// do not have it.

#include "tests/toolpanel/panel/BrannockFixture.h"

#include "platform/window/automation/Automation.h"
#include "platform/window/core/Window.h"
#include "platform/window/core/WindowPlacement.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/services/ServicesProcess.h"

#include <memory>

namespace automation = platform::window::automation;

namespace {

// Every start first unloads the library, sets the services' address in the environment, then loads
// the library and the list again.
class BrannockListFetch : public testsupport::BrannockFixture {
protected:
    void SetUp() override
    {
        BrannockFixture::SetUp();
        m_module.WriteGbk("Login.ini", "[Login]\r\nAutoLogin=1\r\n");
        // Tool 7 is listed but its entry is not in the box yet.
        WriteUserList("user.ini", "罗盘|7:0");
    }

    void TearDown() override
    {
        BrannockFixture::TearDown();
        ::unsetenv("RUVIVODUVI_g_szToolInfoFileUrl");
    }

    // The services serve files from m_data's root and record requests to its "journal" file.
    void StartServices() { m_services = std::make_unique<testsupport::ServicesProcess>(m_data.Root(), m_data.Native("journal")); }
    void ServeEntry() const
    {
        // Served under ToolInfo/7/, which the library's "/ToolInfo/" address reaches with the tool
        // id appended.
        m_data.WriteFile("ToolInfo/7/Tamlor.txt", "[ToolInfo]\r\nToolName=compass\r\nGameId=507\r\nver=1\r\nNormalPicture=7.png\r\n");
        m_data.WriteFile("ToolInfo/7/7.png", "\x89PNG icon");
    }

    // A start of the box: the library loaded with the services' address,
    // its user's list loaded; the host's last list notice.
    std::string LoadTheList(std::uint16_t port)
    {
        Unload();
        // Earlier notices are counted so the wait below needs a new one from this start, not the
        // previous start's.
        const size_t heard = NoticesOf(NotifyUserTools).size();
        ::setenv("RUVIVODUVI_g_szToolInfoFileUrl", ("http://127.0.0.1:" + std::to_string(port) + "/ToolInfo/").c_str(), 1);
        EXPECT_TRUE(Load());
        HWND panel = ShowPanel();
        EXPECT_TRUE(Export<brannock::LoadAllBrannockItemsAndDoOtherProc>("LoadAllBrannockItemsAndDoOther")());
        EXPECT_TRUE(PumpUntil([&] { return NoticesOf(NotifyUserTools).size() > heard; }));
        automation::PumpUntilIdle();
        // True when the parent of the panel's control 12029 is not visible.
        m_gridShowsATool = !IsWindowVisible(GetParent(automation::FindWindowMatching("", "", 12029, panel)));
        return NoticesOf(NotifyUserTools).back().text;
    }
    std::string SavedList() const { return m_module.ReadUtf8("traviktools/users/user.ini"); }

    testsupport::TempFolder m_data;
    std::unique_ptr<testsupport::ServicesProcess> m_services;
    bool m_gridShowsATool = false;
};

} // namespace

TEST_F(BrannockListFetch, AToolIsKeptWhileTheServicesCannotBeReachedAndDroppedWhenTheyDoNotHaveIt)
{
    struct Case {
        const char* name;
        bool servicesRun;
        bool kept;
    };
    // In the first case the port was taken from a process that is then stopped, so nothing listens
    // on it.
    for (const Case& each : { Case { "services not running", false, true }, Case { "entry answered 404", true, false } }) {
        SCOPED_TRACE(each.name);
        WriteUserList("user.ini", "罗盘|7:0");
        StartServices();
        const std::uint16_t port = m_services->Port();
        if (!each.servicesRun)
            m_services->Stop();
        const std::string told = LoadTheList(port);
        if (each.kept) {
            EXPECT_EQ(told, "7:0");
            EXPECT_TRUE(m_gridShowsATool);
            EXPECT_NE(SavedList().find("罗盘|7:0"), std::string::npos) << SavedList();
        } else {
            EXPECT_EQ(told, "");
            EXPECT_FALSE(m_gridShowsATool);
            EXPECT_EQ(SavedList().find("7:"), std::string::npos) << SavedList();
        }
        // Ends the services before the next case starts new ones.
        m_services.reset();
    }
}

TEST_F(BrannockListFetch, AKeptToolComesBackWholeOnceTheServicesRun)
{
    StartServices();
    const std::uint16_t closed = m_services->Port();
    m_services->Stop();
    // Unreachable services keep the listed tool, reported with 0 in place of a GameId.
    ASSERT_EQ(LoadTheList(closed), "7:0");

    ServeEntry();
    StartServices();
    // Once the entry is served, the tool reports GameId 507 and its icon arrives. The saved list
    // also takes the served name, "compass".
    EXPECT_EQ(LoadTheList(m_services->Port()), "7:507");
    EXPECT_TRUE(m_gridShowsATool);
    EXPECT_TRUE(m_module.Exists("traviktools/nimbetskin/7/7.png"));
    EXPECT_NE(SavedList().find("compass|7:0"), std::string::npos) << SavedList();
}
