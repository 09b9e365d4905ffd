#include "platform/files/IniDocument.h"

#include "platform/base/CodePage.h"

#include <gtest/gtest.h>

namespace {

using platform::IniDocument;

TEST(IniDocument, UnchangedDocumentSerialisesToItsBytes)
{
    const char* cases[] = {
        "",
        "[a]\r\nk=v\r\n",
        "no break at end",
        "\n\n[a]\nk = v \n  junk\r\n",
        "[unclosed\r\nk=v",
    };
    for (const char* bytes : cases) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(IniDocument::Parse(bytes).Serialize(), bytes);
    }
}

TEST(IniDocument, TrailBytesNeverActAsBracketsOrFoldCase)
{
    // 0x81 0x5D is one double-byte character whose trail byte is "]".
    std::string section = "\x81]x";
    IniDocument document = IniDocument::Parse("[" + section + "]\r\nk=1\r\n");
    EXPECT_EQ(document.Value(section, "k"), "1");
    // 0x81 0x41 and 0x81 0x61 are different characters, though the trail
    // bytes are "A" and "a".
    IniDocument keys = IniDocument::Parse("[s]\r\n\x81\x41=1\r\n");
    EXPECT_EQ(keys.Value("s", "\x81\x41"), "1");
    EXPECT_FALSE(keys.Value("s", "\x81\x61").has_value());
}

} // namespace
