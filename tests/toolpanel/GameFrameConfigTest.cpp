/*
 * Checks WriteGameFrameConfig, which picks from a tool's flags which frame settings file to write
 * in the folder of the tool's program. A web game gets WebGame.ini, a frame tool page gets
 * DlgSet.ini, and a flash game gets Config.ini plus FrameSet.ini in its game folder. Each test
 * inserts a record, calls the writer and reads the files back converted from GBK to UTF-8. The
 * last test first runs ReadToolInfo on an entry file, showing that values read from disk reach the
 * frame file.
 */
#include "toolpanel/GameFrameConfig.h"

#include "platform/base/CodePage.h"
#include "tests/toolpanel/ModuleFolderFixture.h"
#include "toolpanel/ToolCatalogue.h"
#include "toolpanel/ToolEntryFile.h"

#include <gtest/gtest.h>

namespace toolpanel {
namespace {

using testing::Gbk;
using testing::ModuleFolderFixture;

class GameFrameConfig : public ::testing::Test {
protected:
    // Every record gets the same program path under "frame" and every address and frame field
    // filled, so only the flag decides which file appears.
    void AddTool(int32_t id, int32_t flag)
    {
        ToolRecord record;
        record.ToolId = id;
        record.Flag = flag;
        record.ExePath = m_module.Folder() + "frame\\player.exe";
        record.WebGameUrl = "http://127.0.0.1/web";
        record.FrameToolUrl = "http://127.0.0.1/tool";
        record.Frame.FrameWidth = 800;
        record.Frame.FrameHeight = 600;
        record.Frame.FrameTitle = Gbk("小游戏");
        record.Frame.FlashUrl = "http://127.0.0.1/g.swf";
        record.Frame.FlashName = "g";
        record.Frame.ADUrl = "http://127.0.0.1/ad";
        record.Frame.FlashFolder = m_module.Folder() + "games\\g\\";
        m_catalogue.InsertTool(record);
    }

    ModuleFolderFixture m_module;
    ToolCatalogue m_catalogue { m_module.Folder() };
};

TEST_F(GameFrameConfig, WebGameWinsOverFlashGame)
{
    // With both WebGame and FlashGame set, only the web file is written; neither flash file exists
    // afterwards.
    AddTool(1, ToolFlag::WebGame | ToolFlag::FlashGame);
    WriteGameFrameConfig(m_catalogue, 1);
    EXPECT_NE(m_module.ReadUtf8("frame/WebGame.ini").find("[BmpInfor]"), std::string::npos);
    EXPECT_NE(m_module.ReadUtf8("frame/WebGame.ini").find("web=http://127.0.0.1/web"), std::string::npos);
    EXPECT_FALSE(m_module.Exists("frame/Config.ini"));
    EXPECT_FALSE(m_module.Exists("games/g/FrameSet.ini"));
}

TEST_F(GameFrameConfig, FrameToolPage)
{
    AddTool(2, ToolFlag::FrameToolPage);
    WriteGameFrameConfig(m_catalogue, 2);
    std::string file = m_module.ReadUtf8("frame/DlgSet.ini");
    // Streaming the file into the assertion prints its whole text when a search fails.
    EXPECT_NE(file.find("[WendlowTool]"), std::string::npos) << file;
    EXPECT_NE(file.find("url=http://127.0.0.1/tool"), std::string::npos) << file;
}

TEST_F(GameFrameConfig, FlashGameWritesBothFilesInTheirOrder)
{
    AddTool(3, ToolFlag::FlashGame);
    WriteGameFrameConfig(m_catalogue, 3);
    std::string config = m_module.ReadUtf8("frame/Config.ini");
    EXPECT_NE(config.find("[Config]"), std::string::npos) << config;
    // FileDir holds the module folder, read back in UTF-8, followed by the FlashFolder tail, so
    // the Chinese folder name must survive the GBK conversion.
    EXPECT_NE(config.find("FileDir=" + platform::GbkToUtf8(m_module.Folder().str()) + "games\\g\\"), std::string::npos)
        << config;

    std::string frameSet = m_module.ReadUtf8("games/g/FrameSet.ini");
    const char* keys[] = { "[FrameSet]", "FlashUrl=http://127.0.0.1/g.swf", "FrameHeight=600", "FrameWidth=800",
        "FrameTitle=小游戏", "FlashName=g", "AdURL=http://127.0.0.1/ad" };
    // Each key is searched from where the previous one was found, so the keys must appear in this
    // order; a key present only before that point fails the assertion.
    size_t at = 0;
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        size_t found = frameSet.find(key, at);
        ASSERT_NE(found, std::string::npos) << frameSet;
        at = found;
    }
}

TEST_F(GameFrameConfig, OtherToolsWriteNothing)
{
    // Game with ArchiveTool selects no frame file, and id 99 is not in the catalogue; neither call
    // creates even the frame folder.
    AddTool(4, ToolFlag::Game | ToolFlag::ArchiveTool);
    WriteGameFrameConfig(m_catalogue, 4);
    WriteGameFrameConfig(m_catalogue, 99);
    EXPECT_FALSE(m_module.Exists("frame"));
}

TEST_F(GameFrameConfig, EmptyValuesWriteEmptyKeys)
{
    ToolRecord record;
    record.ToolId = 5;
    // A record with no addresses still writes the key, with an empty value.
    record.Flag = ToolFlag::WebGame;
    record.ExePath = m_module.Folder() + "frame\\player.exe";
    m_catalogue.InsertTool(record);
    WriteGameFrameConfig(m_catalogue, 5);
    EXPECT_NE(m_module.ReadUtf8("frame/WebGame.ini").find("web="), std::string::npos);
}

TEST_F(GameFrameConfig, AddressesFromAnEntryWithStrayCarriageReturnsReachTheFrame)
{
    // Written by a tool that ends its lines CR CR LF: the values read
    // without the CR, and the next game's address replaces the last one.
    m_module.WriteBytes("frame/WebGame.ini", "[BmpInfor]\r\nweb=http://127.0.0.1/previous\r\n");
    // The entry's lines end in CR CR LF; ReadToolInfo returning 1 and the stored address lacking a
    // CR show that the stray CR is dropped on reading.
    m_module.WriteEntry(6, "Flag=4\r\r\nFileName=frame\\player.exe\r\r\nweb=http://127.0.0.1/next\r\r\n");
    m_catalogue.InsertTool(ToolRecord { .ToolId = 6 });
    ASSERT_EQ(ReadToolInfo(m_catalogue, 6), 1);
    EXPECT_EQ(m_catalogue.GetTool(6)->WebGameUrl, CString("http://127.0.0.1/next"));
    WriteGameFrameConfig(m_catalogue, 6);
    // The old web value is replaced in place, and the CR LF line ends are kept.
    EXPECT_EQ(m_module.ReadBytes("frame/WebGame.ini"), "[BmpInfor]\r\nweb=http://127.0.0.1/next\r\n");

    // A record that still holds a line break writes it as a space.
    m_catalogue.UpdateTool(6, [](ToolRecord& record) { record.WebGameUrl = "http://127.0.0.1/third\r"; });
    // A CR still held in the record is written as a space before the line end, so the file keeps
    // one line per key.
    WriteGameFrameConfig(m_catalogue, 6);
    EXPECT_EQ(m_module.ReadBytes("frame/WebGame.ini"), "[BmpInfor]\r\nweb=http://127.0.0.1/third \r\n");
}

} // namespace
} // namespace toolpanel
