/*
 * Tests how a command line is split into arguments. It covers the general quoting and backslash
 * rules, including GBK characters whose trail byte is a backslash, the looser rule for the program
 * path, quoting that splits back to the same argument, and replacing the process line for tests.
 */
#include "platform/kernel/CommandLine.h"

#include <gtest/gtest.h>

using platform::SplitCommandLine;
using Arguments = std::vector<std::string>;

TEST(SplitCommandLine, PlatformRules)
{
    struct Case {
        const char* name;
        const char* line;
        Arguments expected;
    };
    const Case cases[] = {
        { "blanks separate", " a b\t c ", { "a", "b", "c" } },
        { "nothing", "  ", {} },
        { "quotes keep blanks", R"("a b" c)", { "a b", "c" } },
        { "quotes inside a word", R"(x"a b"y)", { "xa by" } },
        { "empty quotes", R"("" x)", { "", "x" } },
        { "doubled quote inside quotes", R"("a""b" c)", { "a\"b", "c" } },
        { "backslashes alone are literal", R"(\opt\box\ a\\b)", { R"(\opt\box\)", R"(a\\b)" } },
        { "even backslashes before a quote", R"(a\\"b c")", { R"(a\b c)" } },
        { "odd backslashes before a quote", R"(a\"b c)", { "a\"b", "c" } },
        { "three backslashes before a quote", R"(a\\\"b)", { R"(a\"b)" } },
        { "quoted folder with a closing backslash", R"("\my box\\" x)", { R"(\my box\)", "x" } },
        { "unclosed quote runs to the end", R"("a b)", { "a b" } },
        { "mapping name", "|__2DFASDF11!!_FILEMAPING_NAME_newstool", { "|__2DFASDF11!!_FILEMAPING_NAME_newstool" } },
        { "marker with a blank in the folder", R"(key|SilentUpgrade_Tool:\home\u\my box\)",
            { R"(key|SilentUpgrade_Tool:\home\u\my)", R"(box\)" } },
        // GBK characters whose trail byte is 0x5C ("\"): 乗 is 81 5C, 昞 95 5C.
        { "trail byte before a closing quote", "\"C:\\\x81\x5C\" -x", { "C:\\\x81\x5C", "-x" } },
        { "trail byte before an opening quote", "a\x95\x5C\"b c\"", { "a\x95\x5C" "b c" } },
        { "trail byte then a real backslash pair", "\"\x81\x5C\\\\\" x", { "\x81\x5C\\", "x" } },
        { "plain Chinese", "\xD6\xD0\xCE\xC4 \"\xB9\xA4 \xBE\xDF\"", { "\xD6\xD0\xCE\xC4", "\xB9\xA4 \xBE\xDF" } },
        { "lead byte in the last place", "a \x81", { "a", "\x81" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplitCommandLine(c.line), c.expected);
    }
}

TEST(SplitCommandLine, ProgramPathHasItsOwnRule)
{
    struct Case {
        const char* name;
        const char* line;
        Arguments expected;
    };
    // In the program word, backslashes stay literal. "\a\" gives \a\, where the general rule would
    // read \" as a literal quote.
    const Case cases[] = {
        { "quoted program", R"("\opt\my box\Travik.exe" hidetravik)", { R"(\opt\my box\Travik.exe)", "hidetravik" } },
        { "plain program", R"(\opt\box\Travik.exe ToolShortcutStart:5|)", { R"(\opt\box\Travik.exe)", "ToolShortcutStart:5|" } },
        { "no backslash rule in the program", R"("\a\" x)", { R"(\a\)", "x" } },
        { "program only", R"(\a.exe)", { R"(\a.exe)" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::SplitWholeCommandLine(c.line), c.expected);
    }
}

TEST(QuoteArgument, SplitGivesEveryArgumentBack)
{
    const char* arguments[] = { "", "plain", "two words", R"(\my box\)", R"(say "hi")", R"(a\"b)", R"(\\)", "tab\there", "\xC4\xE3\\",
        "\x81\x5C", "my \x81\x5C", "\x95\x5C\"q\"", "\x81\x5C\\ \\" };
    // Every argument, whether it holds blanks, quotes, backslash runs or 0x5C trail bytes, must
    // come back unchanged after quoting and splitting.
    for (const char* argument : arguments) {
        SCOPED_TRACE(argument);
        EXPECT_EQ(SplitCommandLine(platform::QuoteArgument(argument)), Arguments { argument });
    }
    // An argument that needs no quotes is left as it is.
    EXPECT_EQ(platform::QuoteArgument("plain"), "plain");
}

TEST(ProcessCommandLine, TestsCanReplaceTheLine)
{
    std::string real = GetCommandLine();
    // The real line names the test program.
    EXPECT_NE(real.find("platform_kernel_tests"), std::string::npos) << real;
    // The replacement takes the place of what GetCommandLine returns, until nullptr restores the
    // real line.
    platform::SetCommandLineForTesting(R"("\opt\box\Travik.exe" ToolShortcutStart:12|hidetravik)");
    LPSTR replaced = GetCommandLine();
    EXPECT_STREQ(replaced, R"("\opt\box\Travik.exe" ToolShortcutStart:12|hidetravik)");
    std::vector<CString> arguments = platform::CommandLineArguments();
    // The program path plus one argument, since the rest of the line holds no blanks.
    ASSERT_EQ(arguments.size(), 2u);
    EXPECT_EQ(arguments[1], CString("ToolShortcutStart:12|hidetravik"));
    platform::SetCommandLineForTesting(nullptr);
    EXPECT_EQ(std::string(GetCommandLine()), real);
    // A text handed out earlier stays readable.
    EXPECT_STREQ(replaced, R"("\opt\box\Travik.exe" ToolShortcutStart:12|hidetravik)");
}
