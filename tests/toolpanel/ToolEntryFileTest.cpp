/*
 * Tests for reading a tool's entry file into its catalogue record. Each test writes key lines into
 * the module folder fixture, inserts a record and calls ReadToolInfo, then checks the fields
 * filled, the state chosen and the paths resolved under the module folder. Registry lookups go
 * through a reader installed in SetUp, which records each spec asked for and answers from an
 * in-memory map, so archive tools are located without the system registry. Further tests cover
 * path containment, icon names, staleness against the catalogue versions, and FindInstalledFile,
 * FindUninstaller and LocateInstalledTool.
 */
#include "toolpanel/ToolEntryFile.h"

#include "tests/toolpanel/ModuleFolderFixture.h"
#include "toolpanel/ToolCatalogue.h"

#include <gtest/gtest.h>

#include <map>

namespace toolpanel {
namespace {

using testing::Gbk;
using testing::ModuleFolderFixture;

class ToolEntryFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every spec the reader is asked for is kept in order in m_specsRead. A spec with no map
        // entry answers an empty string, which the tests below treat as a tool that is not
        // installed.
        m_catalogue.SetRegistryReader([this](const CString& spec) {
            m_specsRead.push_back(spec);
            auto found = m_registry.find(spec.str());
            return found == m_registry.end() ? CString() : CString(found->second);
        });
    }

    // Reads the tool's entry file into a fresh record of the catalogue.
    ToolRecord ReadIntoNewRecord(int32_t id, int32_t state = ToolState::None)
    {
        ToolRecord record;
        record.ToolId = id;
        record.State = state;
        m_catalogue.InsertTool(record);
        // EXPECT_EQ rather than ASSERT keeps the helper returning. If the read fails or the id is
        // gone, value_or hands back a default record and the caller's field checks show the
        // difference.
        EXPECT_EQ(ReadToolInfo(m_catalogue, id), 1);
        return m_catalogue.GetTool(id).value_or(ToolRecord());
    }

    // Writes the keys as the id's entry file, then reads it into a freshly inserted record with
    // the given state.
    ToolRecord ReadListed(int32_t id, const std::string& keys, int32_t state = ToolState::None)
    {
        m_module.WriteEntry(id, keys);
        return ReadIntoNewRecord(id, state);
    }

    // Expected absolute paths are the fixture's module folder with the relative part appended
    // directly, with no separator added.
    CString Module(const char* relative) const { return m_module.Folder() + relative; }

    ModuleFolderFixture m_module;
    // Declared after m_module, so the fixture's folder already exists when the catalogue is
    // constructed from it; swapping the two members would hand the catalogue an unconstructed
    // fixture.
    ToolCatalogue m_catalogue { m_module.Folder() };
    std::map<std::string, std::string> m_registry;
    std::vector<CString> m_specsRead;
};

TEST_F(ToolEntryFile, PlainToolFillsItsRecord)
{
    // Flag 256 is expected to read as ToolFlag::Game. The icon name loses its _icon marker and
    // lands in the entry folder, so app_icon.png becomes traviktools\nimbetskin\7\app.png. The
    // empty DownloadUrl2 keeps its slot, giving three URLs. The package path is DownloadFileDir
    // plus the id and _p.dat, here traviktools\pkg\7_p.dat.
    ToolRecord record = ReadListed(7,
        "GameId=70\nFlag=256\nver=4\nToolName=魔兽助手\nZoneName=战区\nNormalPicture=app_icon.png\n"
        "DownloadUrl1=http://127.0.0.1/a\nDownloadUrl2=\nDownloadUrl3=http://127.0.0.1/c\nRunParam=-x 1\n"
        "IsPopupMessageBox=1\nMessageTitle=标题\nMessageContext=内容\nMessageBtn=确定\n"
        "FileName=tools\\wow\\run.exe\nDownloadFileDir=traviktools\\pkg\n");
    EXPECT_EQ(record.GameId, 70);
    EXPECT_EQ(record.Flag, ToolFlag::Game);
    EXPECT_EQ(record.Ver, 4);
    EXPECT_EQ(record.ToolName, Gbk("魔兽助手"));
    EXPECT_EQ(record.ZoneName, Gbk("战区"));
    EXPECT_EQ(record.IconPath, Module("traviktools\\nimbetskin\\7\\app.png"));
    EXPECT_EQ(record.DownloadUrls, (std::vector<CString> { "http://127.0.0.1/a", "", "http://127.0.0.1/c" }));
    EXPECT_EQ(record.RunParam, "-x 1");
    EXPECT_EQ(record.Message.IsPopupMessageBox, 1);
    EXPECT_EQ(record.Message.MessageTitle, Gbk("标题"));
    EXPECT_EQ(record.Message.MessageContext, Gbk("内容"));
    EXPECT_EQ(record.Message.MessageBtn, Gbk("确定"));
    EXPECT_EQ(record.ExePath, Module("tools\\wow\\run.exe"));
    EXPECT_EQ(record.PackagePath, Module("traviktools\\pkg\\7_p.dat"));
    // A record inserted as ToolState::None becomes Listed when no program file is on disk.
    EXPECT_EQ(record.State, ToolState::Listed);
}

TEST_F(ToolEntryFile, MessageTextsAreReadOnlyForAPopup)
{
    // With IsPopupMessageBox 0 the title is not taken, so the whole message equals a default
    // ToolMessage.
    ToolRecord record = ReadListed(7, "IsPopupMessageBox=0\nMessageTitle=x\nFileName=a.exe\n");
    EXPECT_EQ(record.Message, ToolMessage());
}

TEST_F(ToolEntryFile, EmptyPackageFolderIsTheModuleFolder)
{
    // An empty DownloadFileDir puts the package straight in the module folder, so id 9 gives
    // 9_p.dat.
    ToolRecord record = ReadListed(9, "FileName=a.exe\nDownloadFileDir=\n");
    EXPECT_EQ(record.PackagePath, Module("9_p.dat"));
}

TEST_F(ToolEntryFile, FlashGameRunsThePlayerWithItsFrame)
{
    // For Flag 64, the program and the package are fixed to the Flennik player under
    // traviktools\FlashGame, and DownloadFileDir is ignored. FileName only supplies the flash
    // folder, which is its path up to and including the last separator.
    ToolRecord record = ReadListed(11,
        "Flag=64\nFileName=traviktools\\FlashGame\\games\\g.swf\nFrameTitle=小游戏\nFlashUrl=http://127.0.0.1/g.swf\n"
        "ADUrl=http://127.0.0.1/ad\nFlashName=g\nFrameHeight=600\nFrameWidth=800\nDownloadFileDir=ignored\n");
    EXPECT_EQ(record.ExePath, Module("traviktools\\FlashGame\\Flennik.exe"));
    EXPECT_EQ(record.PackagePath, Module("traviktools\\FlashGame\\Flennik_p.dat"));
    EXPECT_EQ(record.Frame.FlashFolder, Module("traviktools\\FlashGame\\games\\"));
    EXPECT_EQ(record.Frame.FrameTitle, Gbk("小游戏"));
    EXPECT_EQ(record.Frame.FlashUrl, "http://127.0.0.1/g.swf");
    EXPECT_EQ(record.Frame.ADUrl, "http://127.0.0.1/ad");
    EXPECT_EQ(record.Frame.FlashName, "g");
    EXPECT_EQ(record.Frame.FrameHeight, 600);
    EXPECT_EQ(record.Frame.FrameWidth, 800);
}

TEST_F(ToolEntryFile, WebAddressGoesByFlag)
{
    // The same web key fills WebGameUrl for Flag 4 and FrameToolUrl for Flag 32, leaving the other
    // one empty.
    ToolRecord web = ReadListed(12, "Flag=4\nweb=http://127.0.0.1/game\nFileName=frame\\w.exe\n");
    EXPECT_EQ(web.WebGameUrl, "http://127.0.0.1/game");
    EXPECT_EQ(web.FrameToolUrl, "");
    ToolRecord frame = ReadListed(13, "Flag=32\nweb=http://127.0.0.1/page\nFileName=frame\\w.exe\n");
    EXPECT_EQ(frame.FrameToolUrl, "http://127.0.0.1/page");
    EXPECT_EQ(frame.WebGameUrl, "");
}

TEST_F(ToolEntryFile, ReadingTwiceKeepsThreeLinesTheFirstProgramAndTheState)
{
    // The second file names another program. A re-read is expected not to append a second set of
    // URLs (which would make six), not to replace the program path, and not to reset a Stopped
    // state.
    const std::string keys = "FileName=first.exe\nDownloadUrl1=a\nDownloadUrl2=b\nDownloadUrl3=c\n";
    ReadListed(7, keys, ToolState::Stopped);
    m_module.WriteEntry(7, "FileName=second.exe\nDownloadUrl1=a\nDownloadUrl2=b\nDownloadUrl3=c\n");
    ASSERT_EQ(ReadToolInfo(m_catalogue, 7), 1);
    ToolRecord record = m_catalogue.GetTool(7).value();
    EXPECT_EQ(record.DownloadUrls.size(), 3u);
    EXPECT_EQ(record.ExePath, Module("first.exe"));
    EXPECT_EQ(record.State, ToolState::Stopped);
}

TEST_F(ToolEntryFile, ProgramOnDiskMeansInstalled)
{
    // The fixture file is written with a forward slash while the entry uses a backslash. The
    // program's presence is expected to switch the state to Installed.
    m_module.WriteBytes("tools/run.exe", "x");
    EXPECT_EQ(ReadListed(7, "FileName=tools\\run.exe\n").State, ToolState::Installed);
}

TEST_F(ToolEntryFile, AbsentOrLocalIdsAreNotRead)
{
    // The entry file exists, but no record for 7 was inserted, so the read returns 0 and adds
    // nothing.
    m_module.WriteEntry(7, "FileName=a.exe\n");
    EXPECT_EQ(ReadToolInfo(m_catalogue, 7), 0);
    EXPECT_FALSE(m_catalogue.HasTool(7));
    // A tool added with AddLocalTool is not read either, and the call returns 0.
    int32_t local = m_catalogue.AddLocalTool("L", "C:\\l.exe", 0, 0);
    EXPECT_EQ(ReadToolInfo(m_catalogue, local), 0);
}

TEST_F(ToolEntryFile, MissingEntryFileGivesDefaults)
{
    // A missing entry file still counts as a read, since ReadIntoNewRecord expects 1. Fields fall
    // back to defaults, and the empty program name resolves to the module folder itself.
    ToolRecord read = ReadIntoNewRecord(7);
    EXPECT_EQ(read.Flag, 0);
    EXPECT_EQ(read.ToolName, "");
    EXPECT_EQ(read.ExePath, m_module.Folder());
    EXPECT_EQ(read.IconPath, "");
}

TEST_F(ToolEntryFile, GarbageAndTruncatedLinesAreSkipped)
{
    // Only keys inside the ToolInfo section count. The line before any section, the GameId under
    // Other, lines without a name or an equals sign, and unreadable bytes are all skipped, so
    // GameId is 9. The last line has no newline and is still read.
    m_module.WriteBytes("traviktools/nimbetskin/7/Tamlor.txt",
        std::string("\xff\xfe garbage\n=novalue\n[Other]\nGameId=5\n[ToolInfo]\n\x01\x02\nnoequals\nGameId=9\n"
                    "ToolName=ok\nFileName=a.exe\nZoneName=cut"));
    ToolRecord read = ReadIntoNewRecord(7);
    EXPECT_EQ(read.GameId, 9);
    EXPECT_EQ(read.ToolName, "ok");
    EXPECT_EQ(read.ZoneName, "cut");
}

TEST_F(ToolEntryFile, OverLongValuesAreCutAtTheBuffer)
{
    // A 5000-character name comes back as exactly 1023 characters.
    ToolRecord record = ReadListed(7, "ToolName=" + std::string(5000, 'n') + "\nFileName=a.exe\n");
    EXPECT_EQ(record.ToolName.GetLength(), 1023);
}

TEST_F(ToolEntryFile, PathsEscapingTheModuleFolderMakeTheEntryInvalid)
{
    // Each case rejects the whole entry: ReadToolInfo returns 0, the inserted record (marked by
    // its ToolName "kept") comes back unchanged, and the entry is reported stale. The cases cover
    // parent steps, rooted paths and drive paths in FileName, DownloadFileDir, DeCompressionPath
    // of a Flag 8 tool, and the flash folder of a Flag 64 tool.
    struct Case {
        const char* name;
        const char* keys;
    } cases[] = {
        { "program above", "FileName=..\\..\\evil.exe\n" },
        { "program absolute", "FileName=\\etc\\evil\n" },
        { "program on a drive", "FileName=C:\\evil.exe\n" },
        { "package above", "FileName=a.exe\nDownloadFileDir=a\\..\\..\\x\n" },
        { "unpacker above", "Flag=8\nFileName=HKEY_LOCAL_MACHINE\\S&v|a.exe\nDeCompressionPath=..\\u.exe\n" },
        { "flash folder above", "Flag=64\nFileName=..\\g.swf\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_module.WriteEntry(7, c.keys, "i.png");
        ToolRecord record;
        record.ToolId = 7;
        record.ToolName = "kept";
        m_catalogue.InsertTool(record);
        EXPECT_EQ(ReadToolInfo(m_catalogue, 7), 0);
        EXPECT_EQ(m_catalogue.GetTool(7), record);
        EXPECT_EQ(IsEntryStale(m_catalogue, 7), 1);
    }
}

TEST_F(ToolEntryFile, IconNameStaysInTheEntryFolder)
{
    // Unlike FileName, a bad icon name does not reject the entry. Its folder steps are dropped so
    // the icon stays in the entry folder, and a name with nothing left, such as .., leaves
    // IconPath empty.
    ToolRecord record = ReadListed(7, "NormalPicture=..\\..\\..\\evil_icon.png\nFileName=a.exe\n");
    EXPECT_EQ(record.IconPath, Module("traviktools\\nimbetskin\\7\\evil.png"));
    record = ReadListed(8, "NormalPicture=..\nFileName=a.exe\n");
    EXPECT_EQ(record.IconPath, "");
}

TEST_F(ToolEntryFile, ArchiveToolIsLocatedThroughTheRegistry)
{
    // The stored value is quoted and padded with spaces. After trimming it ends in a program name,
    // so its folder is joined with tool.exe. The uninstall value is a folder, so uninst.exe is
    // appended to it.
    m_registry["HKEY_LOCAL_MACHINE\\SOFTWARE\\X&Path|"] = "\" C:\\Games\\X\\run.exe \"";
    m_registry["HKEY_LOCAL_MACHINE\\SOFTWARE\\X&Uninst|"] = "C:\\Games\\X";
    ToolRecord record = ReadListed(7,
        "Flag=8\nFileName=HKEY_LOCAL_MACHINE\\SOFTWARE\\X&Path|tool.exe\n"
        "UninstallKey=HKEY_LOCAL_MACHINE\\SOFTWARE\\X&Uninst|\nDeCompressionPath=pkg\\unpack.dat\n");
    EXPECT_EQ(record.ExePath, "C:\\Games\\X\\tool.exe");
    EXPECT_EQ(record.UninstallPath, "C:\\Games\\X\\uninst.exe");
    EXPECT_EQ(record.DeCompressionPath, Module("pkg\\unpack.dat"));
}

TEST_F(ToolEntryFile, AmpersandBarFormTakesTheUninstallKey)
{
    // A FileName with &| in place of a spec takes the UninstallKey spec instead, and that spec is
    // the first one the reader is asked for.
    m_registry["HKEY_CURRENT_USER\\U&v|"] = "C:\\Games\\X\\";
    ToolRecord record = ReadListed(7, "Flag=8\nFileName=&|&|tool.exe\nUninstallKey=HKEY_CURRENT_USER\\U&v|\n"
                                      "DeCompressionPath=pkg\\u.dat\n");
    EXPECT_EQ(record.ExePath, "C:\\Games\\X\\tool.exe");
    ASSERT_FALSE(m_specsRead.empty());
    EXPECT_EQ(m_specsRead.front(), "HKEY_CURRENT_USER\\U&v|");
}

TEST_F(ToolEntryFile, EmptyRegistryValueMeansNotInstalled)
{
    // No registry value is set for either spec, so both the program path and the uninstall path
    // stay empty.
    m_module.WriteBytes("pkg/u.dat", "x");
    ToolRecord record = ReadListed(7, "Flag=8\nFileName=HKEY_CURRENT_USER\\U&v|tool.exe\nUninstallKey=HKEY_CURRENT_USER\\U&w|\n"
                                      "DeCompressionPath=pkg\\u.dat\n");
    EXPECT_EQ(record.ExePath, "");
    EXPECT_EQ(record.UninstallPath, "");
    // The unpacker alone still counts, as for every tool.
    EXPECT_EQ(record.State, ToolState::Installed);
}

TEST_F(ToolEntryFile, InstalledFileFromARegistryValue)
{
    // The value's file part is dropped only when it ends in lower-case .exe; any other value is a
    // folder that the file is joined to with at most one separator. With no file name, the trimmed
    // value itself is returned. A value that trims to nothing gives an empty path.
    struct Case {
        const char* name;
        const char* value;
        const char* file;
        const char* path;
    } cases[] = {
        { "program value", "C:\\Games\\X\\run.exe", "tool.exe", "C:\\Games\\X\\tool.exe" },
        { "folder value", "C:\\Games\\X", "tool.exe", "C:\\Games\\X\\tool.exe" },
        { "folder with separator", "C:\\Games\\X/", "tool.exe", "C:\\Games\\X/tool.exe" },
        { "upper-case ending is a folder", "C:\\Games\\X\\RUN.EXE", "tool.exe", "C:\\Games\\X\\RUN.EXE\\tool.exe" },
        { "no file name", "\"C:\\Games\\X\\run.exe\"", "", "C:\\Games\\X\\run.exe" },
        { "empty value", "", "tool.exe", "" },
        { "only quotes and spaces", " \"\" ", "tool.exe", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_registry["S"] = c.value;
        EXPECT_EQ(FindInstalledFile(m_catalogue, "S", c.file), c.path);
    }
}

TEST_F(ToolEntryFile, UninstallerFromARegistryValue)
{
    // A value ending in a program is the uninstaller itself. A folder gets uninst.exe with one
    // separator, whether or not it already ends with one.
    struct Case {
        const char* name;
        const char* value;
        const char* path;
    } cases[] = {
        { "program", "C:\\X\\remove.exe", "C:\\X\\remove.exe" },
        { "folder", "C:\\X", "C:\\X\\uninst.exe" },
        { "folder with separator", "C:\\X\\", "C:\\X\\uninst.exe" },
        { "empty", "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_registry["S"] = c.value;
        EXPECT_EQ(FindUninstaller(m_catalogue, "S"), c.path);
    }
}

TEST_F(ToolEntryFile, LocateAgainAfterTheUnpackerRan)
{
    // At read time the spec has no value, so the program path is empty. Once the value appears,
    // LocateInstalledTool resolves the path from the registry without another ReadToolInfo call.
    ReadListed(7, "Flag=8\nFileName=HKEY_CURRENT_USER\\U&v|tool.exe\nDeCompressionPath=pkg\\u.dat\n");
    EXPECT_EQ(m_catalogue.GetToolExePath(7), "");
    m_registry["HKEY_CURRENT_USER\\U&v|"] = "D:\\T";
    EXPECT_EQ(LocateInstalledTool(m_catalogue, 7), 1);
    EXPECT_EQ(m_catalogue.GetToolExePath(7), "D:\\T\\tool.exe");
}

TEST_F(ToolEntryFile, StaleEntries)
{
    // These version files give the tool catalogue SkinVer 5 and the game catalogue SkinVer 9. An
    // entry is stale when its ver is below the catalogue for its flag, when its icon file is
    // missing, or when its icon name is unusable. In the current case the leading blank and the
    // _icon marker are dropped, so the name matches i.png.
    m_module.WriteBytes("traviktools/TravikT.dat", "[ToolInfo]\nSkinVer=5\n");
    m_module.WriteBytes("traviktools/TravikG.dat", "[ToolInfo]\nSkinVer=9\n");
    struct Case {
        const char* name;
        int32_t id;
        std::string keys;
        std::string icon;
        int stale;
    } cases[] = {
        { "current", 1, "ver=5\nNormalPicture= i_icon.png\nFileName=a.exe\n", "i.png", 0 },
        { "older than its catalogue", 2, "ver=4\nNormalPicture=i.png\nFileName=a.exe\n", "i.png", 1 },
        { "game catalogue by its own flag", 3, "Flag=256\nver=5\nNormalPicture=i.png\nFileName=a.exe\n", "i.png", 1 },
        { "icon missing", 4, "ver=5\nNormalPicture=i.png\nFileName=a.exe\n", "", 1 },
        { "icon name unusable", 5, "ver=5\nNormalPicture=..\nFileName=a.exe\n", "", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_module.WriteEntry(c.id, c.keys, c.icon);
        EXPECT_EQ(IsEntryStale(m_catalogue, c.id), c.stale);
    }
    // An id with no entry file is stale, while -101 is reported as not stale.
    EXPECT_EQ(IsEntryStale(m_catalogue, 99), 1);
    EXPECT_EQ(IsEntryStale(m_catalogue, -101), 0);
}

} // namespace
} // namespace toolpanel
