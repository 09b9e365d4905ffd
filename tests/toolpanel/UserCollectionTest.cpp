/*
 * Exercises the user tool list. ParseUserCollection splits a '|'-separated text of name and spec
 * pieces into a ToolMap, and FormatUserCollection writes a map back in that shape.
 * LoadUserCollection and SaveUserCollection move the text between a catalogue and an INI file
 * under traviktools/users. The table cases compare maps as text through Describe. The round trips
 * check that a name or path, whatever its bytes, comes back in the pieces it went out in. Each
 * file test gets a fresh module folder, so it starts with no users folder.
 */
#include "toolpanel/UserCollection.h"

#include "tests/toolpanel/ModuleFolderFixture.h"
#include "toolpanel/ToolCatalogue.h"

#include <gtest/gtest.h>

namespace toolpanel {
namespace {

using testing::Gbk;
using testing::ModuleFolderFixture;

// One line per record, in map order: "id pos" for catalogue tools and
// "L name @ path pos" for local programs, so that cases compare as text.
std::string Describe(const ToolMap& tools)
{
    // Local ids are left out of the text because each parse hands out new ones (see the next
    // test), so they could not be compared across cases; negative local ids sort before catalogue
    // ids.
    std::string text;
    for (const auto& [id, record] : tools) {
        if (record.IsLocal)
            text += "L " + record.ToolName.str() + " @ " + record.ExePath.str() + " " + std::to_string(record.Position);
        else
            text += std::to_string(id) + " " + std::to_string(record.Position);
        text += ";";
    }
    return text;
}

// Each entry is a name piece followed by a spec piece. " |12:0| |13:1" gives " ", "12:0", " ",
// "13:1", which is tools 12 and 13 at 0 and 1. In "a|5:0|b|6:1|c|12" the last spec has no colon,
// so tool 12 takes position 2, its entry's index. In "a|zz:3" the spec is no number, so it is read
// as a local program whose first spec character is dropped as '*' is, leaving the name "z".
TEST(UserCollection, ParsesListText)
{
    struct Case {
        const char* name;
        const char* text;
        const char* records;
    } cases[] = {
        { "two catalogue tools", " |12:0| |13:1", "12 0;13 1;" },
        { "local program", "D:\\Games\\x.exe|*X:3", "L X @ D:\\Games\\x.exe 3;" },
        { "position from the entry counter", "a|5:0|b|6:1|c|12", "5 0;6 1;12 2;" },
        { "id zero is local", "C:\\p.exe|0:4", "L  @ C:\\p.exe 4;" },
        { "single piece", "lonely", "" },
        { "dangling name piece", "a|5:0|b", "5 0;" },
        { "second entry wins", "a|5:0|b|5:7", "5 7;" },
        { "negative id is no entry", "a|-101:0|b|6:1", "6 1;" },
        { "local without colon", "C:\\p.exe|*P", "L  @ C:\\p.exe 0;" },
        { "empty pieces", "||", "L  @  0;" },
        { "garbage spec", "a|zz:3", "L z @ a 3;" },
        { "empty", "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolCatalogue catalogue("\\m\\");
        ToolMap target;
        // The count is checked against the map size, so duplicates and skipped entries are not
        // counted. The later 5:7 replaces 5:0, and id -101 adds nothing. "||" gives three empty
        // pieces: the first two make one local record with empty name and path at 0, and the third
        // is a dangling name piece, dropped like "b" in "a|5:0|b".
        int count = ParseUserCollection(c.text, catalogue, target);
        EXPECT_EQ(count, static_cast<int>(target.size()));
        EXPECT_EQ(Describe(target), c.records);
    }
}

TEST(UserCollection, LocalProgramsGetFreshIdsOnEveryParse)
{
    // Both parses use the same catalogue. The first hands out -101 and -102, and the second
    // continues at -103 and -104 instead of reusing them.
    ToolCatalogue catalogue("\\m\\");
    ToolMap first;
    ParseUserCollection("C:\\a.exe|*A:0|C:\\b.exe|*B:1", catalogue, first);
    EXPECT_TRUE(first.contains(-101) && first.contains(-102));
    ToolMap second;
    ParseUserCollection("C:\\a.exe|*A:0|C:\\b.exe|*B:1", catalogue, second);
    EXPECT_TRUE(second.contains(-103) && second.contains(-104));
}

// A local program is written as its path, then '*', name, ':' and position; a catalogue tool as
// its name, then id, ':' and position. An empty map gives an empty string.
TEST(UserCollection, FormatsLocalProgramsFirst)
{
    ToolMap tools;
    ToolRecord local;
    local.ToolId = -101;
    local.IsLocal = 1;
    local.ExePath = "C:\\a.exe";
    local.ToolName = "A";
    local.Position = 1;
    tools[-101] = local;
    ToolRecord tool;
    tool.ToolId = 7;
    tool.ToolName = "B";
    tool.Position = 0;
    tools[7] = tool;
    EXPECT_EQ(FormatUserCollection(tools), "C:\\a.exe|*A:1|B|7:0");
    EXPECT_EQ(FormatUserCollection(ToolMap()), "");
}

TEST(UserCollection, BarInACatalogueNameCannotCorruptTheList)
{
    ToolCatalogue catalogue("\\m\\");
    ToolRecord tool;
    tool.ToolId = 7;
    tool.ToolName = "a|b";
    tool.Position = 2;
    ToolMap tools { { 7, tool } };
    // The '|' in the name is written as '_', so the text still splits into one name piece and one
    // spec piece, and reading it back gives tool 7 at 2 and nothing more.
    CString text = FormatUserCollection(tools);
    EXPECT_EQ(text, "a_b|7:2");
    ToolMap read;
    ParseUserCollection(text, catalogue, read);
    EXPECT_EQ(Describe(read), "7 2;");
}

TEST(UserCollection, NoNameOrPathChangesHowTheListSplits)
{
    // Each row's bytes go into every piece the writer writes: a catalogue
    // tool's name, a local program's path and its name.
    struct Case {
        const char* name;
        std::string bytes;
        const char* written;
    } const cases[] = {
        { "lone lead byte at the end", "A\x81", "A" },
        { "only a lead byte", "\x81", "" },
        { "double-byte character at the end", "A\x81\x81", "A\x81\x81" },
        { "character whose trail byte is a bar", "\x81|", "\x81|" },
        { "lead byte after a whole character", "\x81\x40\xFE", "\x81\x40" },
        { "bar of its own", "a|b", "a_b" },
        { "empty", "", "" },
    };
    // A lead byte with nothing after it is dropped: "A\x81" writes "A", and "\x81\x40\xFE" keeps
    // only its whole character. A whole double-byte character is kept even when its trail byte is
    // '|', and a '|' standing alone becomes '_'.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolMap tools;
        tools[-101] = ToolRecord { .ToolId = -101, .ToolName = CString(c.bytes), .ExePath = CString(c.bytes), .IsLocal = 1, .Position = 3 };
        tools[7] = ToolRecord { .ToolId = 7, .ToolName = CString(c.bytes), .Position = 0 };
        tools[8] = ToolRecord { .ToolId = 8, .ToolName = CString(c.bytes), .Position = 1 };
        const CString text = FormatUserCollection(tools);
        const std::string piece = c.written;
        // The expected text fixes the writer's order: the local program's path and '*' name first,
        // then tools 7 and 8, each name piece before its spec.
        EXPECT_EQ(text.str(), piece + "|*" + piece + ":3|" + piece + "|7:0|" + piece + "|8:1");

        ToolCatalogue catalogue("\\m\\");
        ToolMap read;
        ParseUserCollection(text, catalogue, read);
        EXPECT_EQ(Describe(read), "L " + piece + " @ " + piece + " 3;7 0;8 1;");
    }
}

TEST(UserCollection, TrailByteBarIsPartOfItsCharacter)
{
    // 0x81 0x7C is one GBK character whose trail byte equals "|".
    const CString path("C:\\\x81\x7C.exe");
    const CString name("\x81\x7C");
    ToolCatalogue catalogue("\\m\\");
    // The id must not be 0 for the test to go on; the program goes in at position 2.
    int32_t id = catalogue.AddLocalTool(name, path, 0, 2);
    ASSERT_NE(id, 0);
    EXPECT_EQ(catalogue.GetToolName(id), name);
    ToolMap read;
    ParseUserCollection(FormatUserCollection(catalogue.Snapshot()), catalogue, read);
    // One record with the whole path shows the 0x7C byte was never taken as a separator on the way
    // out or back in.
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read.begin()->second.ExePath, path);
    EXPECT_EQ(read.begin()->second.ToolName, name);
    EXPECT_EQ(read.begin()->second.Position, 2);
}

TEST(UserCollection, UserFileNamesThatLeaveTheUsersFolderAreRefused)
{
    // Each refused name is empty, names the users folder or its parent, or holds a separator that
    // would reach another folder. "..name" is accepted, since it is one longer name.
    for (const char* name : { "", ".", "..", "a\\b", "..\\x", "a/b" }) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(IsValidUserFileName(name));
    }
    EXPECT_TRUE(IsValidUserFileName("user.ini"));
    EXPECT_TRUE(IsValidUserFileName("..name"));
    EXPECT_TRUE(IsValidUserFileName(Gbk("用户")));
}

class UserCollectionFile : public ::testing::Test {
protected:
    ModuleFolderFixture m_module;
    // m_catalogue is built from the module folder, so m_module must stay declared first, as
    // members are constructed in declaration order.
    ToolCatalogue m_catalogue { m_module.Folder() };
};

TEST_F(UserCollectionFile, LoadReadsBothListsAndEmptiesTheCatalogue)
{
    m_module.WriteGbk("traviktools/users/张三",
        "[UserInfor]\r\nToolsCollection=工具|12:1|D:\\游戏\\x.exe|*小游戏:0\r\nMyGameCollection=游戏|30:2\r\n");
    // A tool put in beforehand shows that loading empties the catalogue instead of adding to it.
    m_catalogue.InsertTool(ToolRecord { .ToolId = 99 });
    ToolMap target;
    // Both keys of the [UserInfor] section are read: one local program and tool 12 from the first
    // list, tool 30 from the second, giving 3.
    EXPECT_EQ(LoadUserCollection(m_catalogue, Gbk("张三"), target), 3);
    EXPECT_EQ(m_catalogue.Count(), 0u);
    // The local program is the first one this catalogue hands out, so it is -101.
    ASSERT_TRUE(target.contains(-101));
    EXPECT_EQ(target[-101].ToolName, Gbk("小游戏"));
    EXPECT_EQ(target[-101].ExePath, Gbk("D:\\游戏\\x.exe"));
    EXPECT_EQ(target[12].Position, 1);
    EXPECT_EQ(target[30].Position, 2);
}

TEST_F(UserCollectionFile, OnlyTheSecondListGivesItsEntries)
{
    m_module.WriteGbk("traviktools/users/u", "[UserInfor]\nToolsCollection=\nMyGameCollection=g|30:2\n");
    ToolMap target;
    EXPECT_EQ(LoadUserCollection(m_catalogue, "u", target), 1);
    EXPECT_EQ(Describe(target), "30 2;");
}

TEST_F(UserCollectionFile, MissingFileOrRefusedNameLoadsNothing)
{
    ToolMap target;
    EXPECT_EQ(LoadUserCollection(m_catalogue, "nobody", target), 0);
    m_module.WriteGbk("traviktools/secret", "[UserInfor]\nToolsCollection=a|5:0\n");
    // "..\\secret" would reach traviktools/secret, a real file holding a valid list; the name is
    // refused, so nothing is read from it.
    EXPECT_EQ(LoadUserCollection(m_catalogue, "..\\secret", target), 0);
    EXPECT_TRUE(target.empty());
}

TEST_F(UserCollectionFile, SaveWritesTheCatalogueInGbkAndEmptiesTheSecondList)
{
    m_module.WriteGbk("traviktools/users/u",
        "; kept comment\r\n[UserInfor]\r\nToolsCollection=old|1:0\r\nMyGameCollection=g|30:2\r\nOther=stays\r\n");
    m_catalogue.AddLocalTool(Gbk("记事本"), Gbk("C:\\程序\\n.exe"), 0, 1);
    ToolRecord tool;
    tool.ToolId = 7;
    tool.ToolName = Gbk("魔兽");
    tool.Position = 0;
    m_catalogue.InsertTool(tool);
    EXPECT_EQ(SaveUserCollection(m_catalogue, "u"), 1);

    std::string file = m_module.ReadUtf8("traviktools/users/u");
    // The local program comes first, then tool 7; the names are stored as GBK and read back here
    // as UTF-8.
    EXPECT_NE(file.find("ToolsCollection=C:\\程序\\n.exe|*记事本:1|魔兽|7:0"), std::string::npos) << file;
    EXPECT_NE(file.find("MyGameCollection="), std::string::npos) << file;
    EXPECT_EQ(file.find("g|30:2"), std::string::npos) << file;
    EXPECT_NE(file.find("Other=stays"), std::string::npos) << file;
}

TEST_F(UserCollectionFile, NamesWithLineBreaksDoNotStopLaterSaves)
{
    // A name read from an entry file with stray CRs, and one with a line
    // break inside: every save still writes the list.
    m_catalogue.InsertTool(ToolRecord { .ToolId = 7, .ToolName = "Tool\r", .Position = 0 });
    m_catalogue.InsertTool(ToolRecord { .ToolId = 8, .ToolName = "two\r\nlines", .Position = 1 });
    ASSERT_EQ(SaveUserCollection(m_catalogue, "u"), 1);
    m_catalogue.InsertTool(ToolRecord { .ToolId = 9, .ToolName = "new", .Position = 2 });
    // The second save comes after names with CR and CR LF were written, and it must still replace
    // the list and include tool 9.
    ASSERT_EQ(SaveUserCollection(m_catalogue, "u"), 1);
    ToolMap read;
    EXPECT_EQ(LoadUserCollection(m_catalogue, "u", read), 3);
    EXPECT_EQ(Describe(read), "7 0;8 1;9 2;");
}

TEST_F(UserCollectionFile, SaveCreatesTheUsersFolder)
{
    m_catalogue.InsertTool(ToolRecord { .ToolId = 5, .Position = 0 });
    EXPECT_EQ(SaveUserCollection(m_catalogue, "new"), 1);
    EXPECT_TRUE(m_module.Exists("traviktools/users/new"));
}

TEST_F(UserCollectionFile, RoundTripKeepsTheList)
{
    const std::string list = "魔兽|12:1|D:\\游戏\\x.exe|*小游戏:0|斗地主|40:2";
    m_module.WriteGbk("traviktools/users/u", "[UserInfor]\r\nToolsCollection=" + list + "\r\nMyGameCollection=\r\n");
    ToolMap target;
    LoadUserCollection(m_catalogue, "u", target);
    // Loading empties the catalogue, so the records are put back, with the catalogue tools' names
    // set again to the ones the list held.
    for (const auto& [id, record] : target) {
        ToolRecord copy = record;
        if (!copy.IsLocal)
            copy.ToolName = id == 12 ? Gbk("魔兽") : Gbk("斗地主");
        m_catalogue.InsertTool(copy);
    }
    ASSERT_EQ(SaveUserCollection(m_catalogue, "u"), 1);
    std::string file = m_module.ReadUtf8("traviktools/users/u");
    // The saved list differs from the one read only in order: the local program moves to the
    // front, then tools 12 and 40.
    EXPECT_NE(file.find("ToolsCollection=D:\\游戏\\x.exe|*小游戏:0|魔兽|12:1|斗地主|40:2"), std::string::npos) << file;
}

TEST_F(UserCollectionFile, LongListIsReadWhole)
{
    std::string list;
    for (int id = 1; id <= 20000; ++id)
        list += (id > 1 ? "|n|" : "n|") + std::to_string(id) + ":" + std::to_string(id - 1);
    // The text must pass 102400 bytes so a reader with a buffer of that size would cut the list
    // short.
    ASSERT_GT(list.size(), 102400u);
    m_module.WriteGbk("traviktools/users/u", "[UserInfor]\nToolsCollection=" + list + "\n");
    ToolMap target;
    EXPECT_EQ(LoadUserCollection(m_catalogue, "u", target), 20000);
    EXPECT_EQ(target[20000].Position, 19999);
}

TEST_F(UserCollectionFile, RefusedNameOrUnwritableFolderWritesNothing)
{
    m_catalogue.InsertTool(ToolRecord { .ToolId = 5, .Position = 0 });
    EXPECT_EQ(SaveUserCollection(m_catalogue, ".."), 0);
    EXPECT_EQ(SaveUserCollection(m_catalogue, "a\\b"), 0);
    // Refused names write nothing and do not even create the users folder.
    EXPECT_FALSE(m_module.Exists("traviktools/users"));

    // A file where the users folder belongs: the save fails, the file stays.
    m_module.WriteBytes("traviktools/users", "not a folder");
    EXPECT_EQ(SaveUserCollection(m_catalogue, "u"), 0);
    EXPECT_EQ(m_module.ReadBytes("traviktools/users"), "not a folder");
}

} // namespace
} // namespace toolpanel
