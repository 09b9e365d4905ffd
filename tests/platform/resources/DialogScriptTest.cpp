/*
 * Checks ParseDialogScript, the parser for the textual dialog templates, and StyleValue, the table
 * of style names. A DialogScript converts to true on success. On failure, line and error hold the
 * line that was reported and the message, and the build tool prints them as file:line. Texts are
 * written in UTF-8 in the script and come out in GBK. Items keep their order, and each item holds
 * a class, an id, styles, a place and a text.
 */
#include "platform/resources/compiler/DialogScript.h"

#include "platform/resources/compiler/GbkText.h"
#include "platform/resources/compiler/StyleNames.h"
#include "platform/window/controls/Controls.h"
#include "platform/window/core/WindowStyles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::resources::compiler::DialogScript;
using platform::resources::compiler::ParseDialogScript;
using platform::resources::compiler::StyleField;
using platform::resources::compiler::StyleValue;

constexpr const char* kSong = "\xCB\xCE\xCC\xE5"; // 宋体 in GBK

std::string Wrap(const std::string& items)
{
    return "DIALOGEX 0, 0, 100, 50\nBEGIN\n" + items + "END\n";
}

TEST(DialogScript, ReadsTheDialogHeader)
{
    // The input mixes a leading comment line, a CRLF ending, a trailing comment and a blank line,
    // and the parser must accept all of them.
    DialogScript script = ParseDialogScript("// header only\n"
                                            "DIALOGEX 3, -4, 221, 231\r\n"
                                            "STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME\n"
                                            "EXSTYLE WS_EX_APPWINDOW | 0x8\n"
                                            "CAPTION \"工具 \\\"升级\\\"\" // trailing comment\n"
                                            "FONT 9, \"宋体\"\n"
                                            "\n"
                                            "BEGIN\n"
                                            "END\n");
    ASSERT_TRUE(script) << script.line << ": " << script.error;
    const auto& dialog = script.dialog;
    EXPECT_EQ(dialog.x, 3);
    EXPECT_EQ(dialog.y, -4);
    EXPECT_EQ(dialog.cx, 221);
    EXPECT_EQ(dialog.cy, 231);
    // FONT brings DS_SETFONT: the system's 0x80C800C0.
    EXPECT_EQ(dialog.style, 0x80C800C0u);
    // A number can be combined with names. Here 0x8 adds WS_EX_TOPMOST.
    EXPECT_EQ(dialog.exStyle, WS_EX_APPWINDOW | WS_EX_TOPMOST);
    // The escaped quotes become plain quotes, and the rest of the caption is converted to GBK.
    EXPECT_EQ(dialog.caption, "\xB9\xA4\xBE\xDF \"\xC9\xFD\xBC\xB6\"");
    EXPECT_EQ(dialog.fontFace, kSong);
    EXPECT_EQ(dialog.fontPointSize, 9);
    EXPECT_TRUE(dialog.items.empty());
}

TEST(DialogScript, ItemKindsGiveClassStyleIdPlaceAndText)
{
    // Each case is one item line and what the parser must make of it. The kind chooses the class
    // and the default styles, and names, numbers and NOT then add or remove bits. IDOK and
    // IDCANCEL become 1 and 2, and ICON 128 becomes the text "#128".
    struct Case {
        const char* name;
        const char* line;
        const char* className;
        int id;
        DWORD style;
        DWORD exStyle;
        short place[4];
        const char* text;
    } const cases[] = {
        { "push button", "PUSHBUTTON \"OK\", 12008, 1, 2, 3, 4", "Button", 12008,
            WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, { 1, 2, 3, 4 }, "OK" },
        { "default button by name", "DEFPUSHBUTTON \"\", IDOK, 0, 0, 50, 14", "Button", 1,
            WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, { 0, 0, 50, 14 }, "" },
        { "cancel", "PUSHBUTTON \"c\", IDCANCEL, 0, 0, 1, 1", "Button", 2,
            WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, { 0, 0, 1, 1 }, "c" },
        { "check box", "AUTOCHECKBOX \"c\", 12018, 0, 0, 1, 1", "Button", 12018,
            WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, { 0, 0, 1, 1 }, "c" },
        { "first radio", "AUTORADIOBUTTON \"r\", 12015, 0, 0, 1, 1, WS_GROUP", "Button", 12015,
            WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0, { 0, 0, 1, 1 }, "r" },
        { "plain static", "LTEXT \"t\", -1, 0, 0, 1, 1", "Static", -1, WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT, 0,
            { 0, 0, 1, 1 }, "t" },
        { "icon by number", "ICON 128, -1, 11, 17, 20, 20", "Static", -1, WS_CHILD | WS_VISIBLE | SS_ICON, 0,
            { 11, 17, 20, 20 }, "#128" },
        { "icon by name", "ICON \"MAIN\", -1, 0, 0, 1, 1", "Static", -1, WS_CHILD | WS_VISIBLE | SS_ICON, 0,
            { 0, 0, 1, 1 }, "MAIN" },
        { "edit", "EDITTEXT 1005, 0, 0, 1, 1, ES_AUTOHSCROLL, WS_EX_CLIENTEDGE", "Edit", 1005,
            WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | 0x80, WS_EX_CLIENTEDGE, { 0, 0, 1, 1 }, "" },
        { "hidden progress bar", "CONTROL \"\", 12022, \"msctls_progress32\", NOT WS_VISIBLE | WS_BORDER, 13, 49, 80, 14",
            "msctls_progress32", 12022, WS_CHILD | WS_BORDER, 0, { 13, 49, 80, 14 }, "" },
        { "tree view", "CONTROL \"\", 12007, \"SysTreeView32\", TVS_CHECKBOXES | TVS_HASBUTTONS, 0, 0, 1, 1, 0x200",
            "SysTreeView32", 12007, WS_CHILD | WS_VISIBLE | 0x101, WS_EX_CLIENTEDGE, { 0, 0, 1, 1 }, "" },
        { "raw style number", "CONTROL \"x\", 9, \"{8856F961-340A-11D0-A96B-00C04FD705A2}\", 0x50010000, 0, 0, 1, 1",
            "{8856F961-340A-11D0-A96B-00C04FD705A2}", 9, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, { 0, 0, 1, 1 }, "x" },
        { "NOT clears a default", "PUSHBUTTON \"\", 3, 0, 0, 1, 1, BS_OWNERDRAW | NOT WS_TABSTOP", "Button", 3,
            WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, { 0, 0, 1, 1 }, "" },
        { "escapes", "LTEXT \"a\\\\b\\nc\\td\", -1, 0, 0, 1, 1", "Static", -1, WS_CHILD | WS_VISIBLE | WS_GROUP, 0,
            { 0, 0, 1, 1 }, "a\\b\nc\td" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two leading spaces check that indented items are accepted.
        DialogScript script = ParseDialogScript(Wrap(std::string("  ") + c.line + "\n"));
        ASSERT_TRUE(script) << script.line << ": " << script.error;
        ASSERT_EQ(script.dialog.items.size(), 1u);
        const auto& item = script.dialog.items[0];
        EXPECT_EQ(item.className, c.className);
        EXPECT_EQ(item.id, c.id);
        EXPECT_EQ(item.style, c.style);
        EXPECT_EQ(item.exStyle, c.exStyle);
        EXPECT_EQ(item.x, c.place[0]);
        EXPECT_EQ(item.y, c.place[1]);
        EXPECT_EQ(item.cx, c.place[2]);
        EXPECT_EQ(item.cy, c.place[3]);
        // The escape sequences have already been resolved in the text.
        EXPECT_EQ(item.text, c.text);
    }
}

TEST(DialogScript, ItemsKeepTheirOrder)
{
    DialogScript script = ParseDialogScript(Wrap("LTEXT \"a\", 1, 0, 0, 1, 1\nLTEXT \"b\", 2, 0, 0, 1, 1\n"
                                                 "LTEXT \"c\", 3, 0, 0, 1, 1\n"));
    ASSERT_TRUE(script);
    ASSERT_EQ(script.dialog.items.size(), 3u);
    EXPECT_EQ(script.dialog.items[0].text, "a");
    // The third item keeps the third id, so the parser does not reorder items.
    EXPECT_EQ(script.dialog.items[2].id, 3);
}

TEST(DialogScript, BadInputsNameTheirLine)
{
    // The line is the one the parser reports. Input that ends early names its last line, for
    // example 3 for the three-line case "no END", and 2 for "comments only".
    struct Case {
        const char* name;
        std::string text;
        int line;
        const char* error;
    } const cases[] = {
        { "empty", "", 1, "a template starts with DIALOGEX" },
        { "comments only", "// nothing\n\n", 2, "a template starts with DIALOGEX" },
        { "header first", "STYLE WS_POPUP\n", 1, "a template starts with DIALOGEX" },
        { "no BEGIN", "DIALOGEX 0, 0, 1, 1\nSTYLE 0\n", 2, "the template has no BEGIN" },
        { "no END", "DIALOGEX 0, 0, 1, 1\nBEGIN\nLTEXT \"\", -1, 0, 0, 1, 1\n", 3, "the template ends without END" },
        { "after END", Wrap("") + "LTEXT \"\", -1, 0, 0, 1, 1\n", 4, "nothing may follow END" },
        { "twice", "DIALOGEX 0, 0, 1, 1\nCAPTION \"a\"\nCAPTION \"b\"\nBEGIN\nEND\n", 3, "CAPTION is given twice" },
        { "BEGIN twice", "DIALOGEX 0, 0, 1, 1\nBEGIN\nBEGIN\nEND\n", 3, "BEGIN is given twice" },
        { "header among items", "DIALOGEX 0, 0, 1, 1\nBEGIN\nSTYLE 0\nEND\n", 3, "STYLE belongs before BEGIN" },
        { "item in header", "DIALOGEX 0, 0, 1, 1\nLTEXT \"\", -1, 0, 0, 1, 1\n", 2, "LTEXT belongs between BEGIN and END" },
        { "unknown statement", Wrap("GROUPBOX \"\", 1, 0, 0, 1, 1\n"), 3, "unknown statement GROUPBOX" },
        { "no statement", Wrap("\"text\"\n"), 3, "a line starts with a statement name" },
        { "missing field", Wrap("PUSHBUTTON \"x\", 1, 0, 0, 10\n"), 3, "PUSHBUTTON: expected a comma" },
        { "too many fields", Wrap("PUSHBUTTON \"x\", 1, 0, 0, 1, 1, 0, 0, 0\n"), 3, "PUSHBUTTON: it takes 8 fields at most" },
        { "text where id", Wrap("PUSHBUTTON \"x\", \"y\", 0, 0, 1, 1\n"), 3, "PUSHBUTTON: expected an id" },
        { "unknown id name", Wrap("PUSHBUTTON \"x\", IDYES, 0, 0, 1, 1\n"), 3,
            "PUSHBUTTON: unknown id IDYES (ids are numbers, IDOK or IDCANCEL)" },
        { "id too low", Wrap("LTEXT \"x\", -2, 0, 0, 1, 1\n"), 3, "LTEXT: an id out of range (-1 to 65535)" },
        { "id too high", Wrap("LTEXT \"x\", 65536, 0, 0, 1, 1\n"), 3, "LTEXT: an id out of range (-1 to 65535)" },
        { "negative size", Wrap("LTEXT \"x\", 1, 0, 0, -1, 1\n"), 3, "LTEXT: a size out of range (0 to 32767)" },
        { "position too far", Wrap("LTEXT \"x\", 1, 40000, 0, 1, 1\n"), 3, "LTEXT: a position out of range (-32768 to 32767)" },
        { "unknown style", Wrap("LTEXT \"x\", 1, 0, 0, 1, 1, WS_SHINY\n"), 3, "LTEXT: unknown style name WS_SHINY" },
        { "ex-style in style", Wrap("LTEXT \"x\", 1, 0, 0, 1, 1, WS_EX_APPWINDOW\n"), 3,
            "LTEXT: unknown style name WS_EX_APPWINDOW" },
        { "style in ex-style", "DIALOGEX 0, 0, 1, 1\nEXSTYLE WS_POPUP\nBEGIN\nEND\n", 2,
            "EXSTYLE: unknown ex-style name WS_POPUP" },
        { "dangling bar", Wrap("LTEXT \"x\", 1, 0, 0, 1, 1, WS_GROUP |\n"), 3, "LTEXT: expected a style name or number" },
        { "bare NOT", Wrap("LTEXT \"x\", 1, 0, 0, 1, 1, NOT\n"), 3, "LTEXT: expected a style name or number" },
        { "negative style", Wrap("LTEXT \"x\", 1, 0, 0, 1, 1, -1\n"), 3,
            "LTEXT: a style name or number out of range (0 to 4294967295)" },
        { "huge number", Wrap("LTEXT \"x\", 1, 0, 0, 1, 1, 0x100000000\n"), 3, "number too large" },
        { "malformed number", Wrap("LTEXT \"x\", 12ab, 0, 0, 1, 1\n"), 3, "malformed number" },
        { "hex without digits", Wrap("LTEXT \"x\", 0x, 0, 0, 1, 1\n"), 3, "malformed number" },
        { "unclosed text", Wrap("LTEXT \"x, 1, 0, 0, 1, 1\n"), 3, "a text is not closed with \"" },
        { "bad escape", Wrap("LTEXT \"\\q\", 1, 0, 0, 1, 1\n"), 3, "unknown escape in a text (use \\\" \\\\ \\n or \\t)" },
        { "stray character", Wrap("LTEXT \"x\"; 1\n"), 3, "unexpected character ';'" },
        { "invalid UTF-8", Wrap("LTEXT \"\xC3\x28\", 1, 0, 0, 1, 1\n"), 3, "LTEXT: the text is not valid UTF-8" },
        { "not in GBK", Wrap("LTEXT \"\xF0\x9F\x98\x80\", 1, 0, 0, 1, 1\n"), 3,
            "LTEXT: the text has a character that GBK cannot hold" },
        { "empty class", Wrap("CONTROL \"\", 1, \"\", 0, 0, 0, 1, 1\n"), 3, "CONTROL: the class name is empty" },
        { "class not quoted", Wrap("CONTROL \"\", 1, Button, 0, 0, 0, 1, 1\n"), 3, "CONTROL: expected a quoted class name" },
        { "icon zero", Wrap("ICON 0, -1, 0, 0, 1, 1\n"), 3, "ICON: an icon number or quoted name out of range (1 to 65535)" },
        { "font size", "DIALOGEX 0, 0, 1, 1\nFONT 0, \"a\"\nBEGIN\nEND\n", 2, "FONT: a point size out of range (1 to 72)" },
        { "font face empty", "DIALOGEX 0, 0, 1, 1\nFONT 9, \"\"\nBEGIN\nEND\n", 2, "the font face is empty" },
        { "DS_SETFONT without FONT", "DIALOGEX 0, 0, 1, 1\nSTYLE WS_POPUP | DS_SETFONT\nBEGIN\nEND\n", 2,
            "DS_SETFONT needs a FONT statement" },
        { "words after END", "DIALOGEX 0, 0, 1, 1\nBEGIN\nEND END\n", 3, "END: nothing may follow it on its line" },
        { "short header", "DIALOGEX 0, 0, 1\nBEGIN\nEND\n", 1, "DIALOGEX: expected a comma" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogScript script = ParseDialogScript(c.text);
        // A failure must convert to false, whatever line and error are reported.
        EXPECT_FALSE(script);
        EXPECT_EQ(script.line, c.line);
        EXPECT_EQ(script.error, c.error);
    }
}

TEST(DialogScript, EveryPrefixOfAGoodTemplateFailsCleanlyOrParses)
{
    const std::string text = "DIALOGEX 0, 0, 187, 96\nSTYLE WS_CHILD\nFONT 9, \"宋体\"\nBEGIN\n"
                             "    CONTROL \"\", 12022, \"msctls_progress32\", NOT WS_VISIBLE | WS_BORDER, 13, 49, 80, 14\n"
                             "    PUSHBUTTON \"上传\", 12023, 100, 48, 24, 14\nEND\n";
    ASSERT_TRUE(ParseDialogScript(text));
    // length stops two short of the size, so the longest prefix ends in "EN". Each prefix lacks at
    // least part of END and must fail.
    for (size_t length = 0; length + 1 < text.size(); ++length) {
        DialogScript script = ParseDialogScript(text.substr(0, length));
        EXPECT_FALSE(script) << length;
        // Every failure must name a line of 1 or more and give a message.
        EXPECT_GT(script.line, 0) << length;
        EXPECT_FALSE(script.error.empty()) << length;
    }
}

TEST(DialogScript, StyleNamesHaveThePlatformValues)
{
    struct Case {
        const char* name;
        StyleField field;
        DWORD value;
    } const cases[] = {
        { "WS_POPUP", StyleField::Style, WS_POPUP },
        { "WS_CAPTION", StyleField::Style, WS_CAPTION },
        { "DS_MODALFRAME", StyleField::Style, DS_MODALFRAME },
        { "BS_AUTORADIOBUTTON", StyleField::Style, BS_AUTORADIOBUTTON },
        { "SS_NOTIFY", StyleField::Style, SS_NOTIFY },
        { "ES_READONLY", StyleField::Style, 0x0800 },
        { "ES_MULTILINE", StyleField::Style, 0x0004 },
        { "TVS_CHECKBOXES", StyleField::Style, 0x0100 },
        { "WS_EX_APPWINDOW", StyleField::ExStyle, WS_EX_APPWINDOW },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each name must give the same value as the platform constant or number it stands for.
        EXPECT_EQ(StyleValue(c.name, c.field), c.value);
    }
    // Names are case-sensitive, and a window style name is unknown when asked for as an ex-style.
    EXPECT_FALSE(StyleValue("ws_popup", StyleField::Style));
    EXPECT_FALSE(StyleValue("WS_POPUP", StyleField::ExStyle));
}

} // namespace
