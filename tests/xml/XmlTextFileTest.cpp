/*
 * Tests CXmlDoc::ReadTextFile and LoadFile against files in a scratch folder, and the
 * encoding-name lookup and declaration sniffing in XmlEncoding. Fixtures are converted from UTF-8
 * masters by iconv, written as raw bytes and read back. Each case checks the text handed out,
 * which is GBK wherever a conversion took place, the flags set, and the log of reading steps. The
 * cases cover byte order marks, declared XML and HTML encodings, UTF-8 detection by byte patterns,
 * lossy conversion, zero bytes and file errors.
 */
#include "platform/base/CodePage.h"
#include "platform/files/PathMapping.h"
#include "tests/support/files/TempFolder.h"
#include "xml/XmlDoc.h"
#include "xml/XmlEncoding.h"

#include <gtest/gtest.h>

#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Fixtures are written from UTF-8 masters by iconv.
std::string FromUtf8(const std::string& utf8, const char* encoding)
{
    iconv_t handle = iconv_open(encoding, "UTF-8");
    EXPECT_NE(handle, reinterpret_cast<iconv_t>(-1)) << encoding;
    // The buffer has room for four bytes per input byte plus 16; iconv advances outPtr and lowers
    // outLeft, so the bytes written are out.size() - outLeft.
    std::string out(utf8.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    EXPECT_NE(iconv(handle, &in, &inLeft, &outPtr, &outLeft), static_cast<size_t>(-1)) << encoding;
    iconv_close(handle);
    out.resize(out.size() - outLeft);
    return out;
}

std::string Gbk(const std::string& utf8)
{
    return FromUtf8(utf8, "GBK");
}

std::string Read(std::string_view encoding, size_t length)
{
    return "<read encoding=\"" + std::string(encoding) + "\" length=\"" + std::to_string(length) + "\"/>";
}

std::string Converted(size_t length)
{
    return "<converted_to encoding=\"\" length=\"" + std::to_string(length) + "\"/>";
}

class XmlTextFile : public testing::Test {
protected:
    void SetUp() override { m_folder = m_scratch.Root(); }

    std::string Write(const std::string& name, const std::string& bytes)
    {
        std::string path = m_folder + "/" + name;
        // Binary mode keeps the bytes exact, zero bytes and CR LF included; the returned path is
        // the system form that the readers are given.
        std::ofstream(path, std::ios::binary) << bytes;
        return std::string(platform::SystemPath(path));
    }

    testsupport::TempFolder m_scratch;
    std::string m_folder;
};

TEST_F(XmlTextFile, Encodings)
{
    const std::string master = "<Label><P LabelName=\"工具\" Url=\"é\"/></Label>";
    const std::string gbk = Gbk(master);
    const std::string declaredGbk = "<?xml version=\"1.0\" encoding=\"GBK\"?>" + master;
    const std::string declaredBig5 = "<?xml version=\"1.0\" encoding=\"big5\"?><a v=\"工具\"/>";
    // é is two bytes in UTF-8 and one in ISO-8859-1, hence the read length declaredLatin1.size() -
    // 1.
    const std::string declaredLatin1 = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><a v=\"é\"/>";
    // An unknown declared name leaves the bytes as they are, and the read entry still gives the
    // name.
    const std::string declaredUnknown = "<?xml version=\"1.0\" encoding=\"x-nosuch\"?><a v=\"工具\"/>";
    // Without a BOM a declared UTF-16 or UTF-32 is not followed: these files are read as UTF-8 and
    // converted, while the GBK copy of the UTF-16 one is not converted at all.
    const std::string declaredUtf16 = "<?xml version=\"1.0\" encoding=\"utf-16\"?><a v=\"工具\"/>";
    const std::string declaredUtf32 = "<?xml version=\"1.0\" encoding=\"UTF-32\"?><a v=\"工具\"/>";
    // GBK bytes that the lax UTF-8 rule (lead bits alone) takes for UTF-8:
    // D6 D0 CE C4 look like two two-byte sequences, but D0 and C4 are no
    // continuation bytes of the strict rule.
    const std::string chinese = "<a v=\"中文\"/>";
    const std::string html = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
                             "</head><body>工具</body></html>";
    // Leading white space defeats the '<' check, so the encoding is found from byte patterns and a
    // <utf8_detection/> entry is added; when the bytes fail that test, the read entry's encoding
    // is empty and nothing is converted.
    const std::string spaced = "  \r\n" + master;
    // GBK has no form of this character: the text comes back with '?', 10 bytes in all, plus a
    // <conversion_loss/> entry.
    const std::string lost = "<a v=\"😀\"/>";
    // UTF-16 read entries count 2-byte units, utf16le.size() / 2. An odd byte after them changes
    // neither that count nor the text, and only the big-endian file logs <endian_swap/>.
    const std::string utf16le = FromUtf8(master, "UTF-16LE");
    const std::string utf16be = FromUtf8(master, "UTF-16BE");

    // Each case holds a file's bytes, the text and flags ReadTextFile should hand out, and the log
    // it should write. Where the read entry names UTF-8 but no <converted_to/> follows, as for GBK
    // starting with '<', the bytes are handed out unchanged. Zero bytes are removed before
    // conversion, 9 bytes down to 7.
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
        DWORD flags;
        std::string log;
    } const cases[] = {
        { "UTF-8 with BOM", "\xEF\xBB\xBF" + master, gbk, kXmlUtf8ByteOrderMark,
            "<bom/>" + Read("UTF-8", master.size()) + Converted(gbk.size()) },
        { "UTF-8 starting with <", master, gbk, 0, Read("UTF-8", master.size()) + Converted(gbk.size()) },
        { "UTF-16LE with BOM", "\xFF\xFE" + utf16le, gbk, kXmlUtf16LittleEndian,
            "<bom/>" + Read("UTF-16LE", utf16le.size() / 2) + Converted(gbk.size()) },
        { "UTF-16BE with BOM", "\xFE\xFF" + utf16be, gbk, kXmlUtf16BigEndian,
            "<bom/>" + Read("UTF-16BE", utf16be.size() / 2) + "<endian_swap/>" + Converted(gbk.size()) },
        { "UTF-16LE with an odd byte", "\xFF\xFE" + utf16le + "x", gbk, kXmlUtf16LittleEndian,
            "<bom/>" + Read("UTF-16LE", utf16le.size() / 2) + Converted(gbk.size()) },
        { "declared GBK", Gbk(declaredGbk), Gbk(declaredGbk), 0, Read("GBK", Gbk(declaredGbk).size()) },
        { "declared big5", FromUtf8(declaredBig5, "BIG5"), Gbk(declaredBig5), 0,
            Read("big5", FromUtf8(declaredBig5, "BIG5").size()) + Converted(Gbk(declaredBig5).size()) },
        { "declared iso-8859-1", FromUtf8(declaredLatin1, "ISO-8859-1"), Gbk(declaredLatin1), 0,
            Read("iso-8859-1", declaredLatin1.size() - 1) + Converted(Gbk(declaredLatin1).size()) },
        { "unknown name", declaredUnknown, declaredUnknown, 0, Read("x-nosuch", declaredUnknown.size()) },
        { "UTF-16 declared without BOM", declaredUtf16, Gbk(declaredUtf16), 0,
            Read("UTF-8", declaredUtf16.size()) + Converted(Gbk(declaredUtf16).size()) },
        { "UTF-32 declared without BOM", declaredUtf32, Gbk(declaredUtf32), 0,
            Read("UTF-8", declaredUtf32.size()) + Converted(Gbk(declaredUtf32).size()) },
        { "UTF-16 declared over GBK without BOM", Gbk(declaredUtf16), Gbk(declaredUtf16), 0,
            Read("UTF-8", Gbk(declaredUtf16).size()) },
        { "HTML meta charset", html, Gbk(html), 0, Read("utf-8", html.size()) + Converted(Gbk(html).size()) },
        { "GBK starting with <", gbk, gbk, 0, Read("UTF-8", gbk.size()) },
        { "GBK that looks like UTF-8, starting with <", Gbk(chinese), Gbk(chinese), 0, Read("UTF-8", Gbk(chinese).size()) },
        { "GBK that looks like UTF-8, after white space", " " + Gbk(chinese), " " + Gbk(chinese), 0,
            Read("", Gbk(chinese).size() + 1) + "<utf8_detection/>" },
        { "GBK after white space", Gbk(spaced), Gbk(spaced), 0, Read("", Gbk(spaced).size()) + "<utf8_detection/>" },
        { "UTF-8 after white space", spaced, Gbk(spaced), 0,
            Read("UTF-8", spaced.size()) + Converted(Gbk(spaced).size()) + "<utf8_detection/>" },
        { "ASCII after white space", " <a/>", " <a/>", 0, Read("UTF-8", 5) + "<utf8_detection/>" },
        { "a character GBK lacks", lost, "<a v=\"?\"/>", 0,
            Read("UTF-8", lost.size()) + Converted(10) + "<conversion_loss/>" },
        { "zero bytes", std::string("<a>\0\0</a>", 9), "<a></a>", 0,
            Read("UTF-8", 9) + "<nulls_removed count=\"2\"/>" + Converted(7) },
        { "BOM alone", "\xEF\xBB\xBF", "", kXmlUtf8ByteOrderMark, "<bom/>" + Read("UTF-8", 0) },
        { "empty", "", "", 0, Read("", 0) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = Write("f.xml", c.bytes);
        // text starts as "wrong" so that every case, the empty file included, proves it is
        // overwritten.
        std::string text = "wrong";
        std::string log;
        // The big-endian bit must be replaced by the file's own flags, even when those are 0,
        // while the foreign bit 0x100 is left as it was.
        DWORD flags = kXmlUtf16BigEndian | 0x100;
        EXPECT_TRUE(CXmlDoc::ReadTextFile(path.c_str(), text, log, flags));
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(flags, c.flags | 0x100);
        EXPECT_EQ(log, c.log);
    }
}

TEST_F(XmlTextFile, UnreadableFiles)
{
    // none.xml doesn't exist, "\\deeper" goes through that missing name, and the folder itself
    // cannot be read as a file, so each path fails with its own error.
    std::string missing = std::string(platform::SystemPath(m_folder + "/none.xml"));
    std::string folder = std::string(platform::SystemPath(m_folder));
    struct Case {
        std::string path;
        std::string log;
    } const cases[] = {
        { missing, "<file_error msg=\"" + Gbk("系统找不到指定的文件。") + "\" n=\"2\"/>" },
        { missing + "\\deeper", "<file_error msg=\"" + Gbk("系统找不到指定的路径。") + "\" n=\"3\"/>" },
        { folder, "<file_error msg=\"" + Gbk("拒绝访问。") + "\" n=\"5\"/>" },
    };
    // Each failure empties the text, leaves flags untouched and logs one file_error entry holding
    // the system message in GBK and its number.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string text = "wrong";
        std::string log;
        DWORD flags = kXmlUtf8ByteOrderMark | 0x100;
        EXPECT_FALSE(CXmlDoc::ReadTextFile(c.path.c_str(), text, log, flags));
        EXPECT_EQ(text, "");
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(flags, kXmlUtf8ByteOrderMark | 0x100);
        // LoadFile on a document that held <a/> discards it: the text becomes empty, no element
        // remains, and GetResult holds the same error entry.
        CXmlDoc doc("<a/>");
        EXPECT_FALSE(doc.LoadFile(c.path.c_str()));
        EXPECT_EQ(doc.GetDocument(), "");
        EXPECT_EQ(doc.GetElementRecord(0).firstChild, 0u);
        EXPECT_EQ(doc.GetResult(), c.log);
    }
}

TEST_F(XmlTextFile, LoadFileParsesAndLogs)
{
    std::string path = Write("tab.xml", "\xEF\xBB\xBF<Label><P Index=\"1\" LabelName=\"工具\"/><P></Label>");
    CXmlDoc doc;
    // The unended <P> makes LoadFile return false, yet the log keeps both the <bom/> reading step
    // and the parse entry, and the elements stay usable.
    EXPECT_FALSE(doc.LoadFile(path.c_str()));
    EXPECT_EQ(doc.GetDocFlags(), kXmlUtf8ByteOrderMark);
    EXPECT_NE(doc.GetResult().find("<bom/>"), std::string::npos);
    EXPECT_NE(doc.GetResult().find("<unended_start_tag tagname=\"P\""), std::string::npos);
    ASSERT_TRUE(doc.FindElement("Label"));
    ASSERT_TRUE(doc.FindChildElement("P"));
    // Attribute values come from the converted text, so the expected value is the GBK form.
    EXPECT_EQ(doc.GetChildAttribute("LabelName").str(), Gbk("工具"));
}

TEST(XmlEncoding, NamesToCodePages)
{
    struct Case {
        const char* name;
        int codePage;
    } const cases[] = {
        { "", 0 }, { "GBK", 936 }, { "gb2312", 936 }, { "Big5", 950 }, { "UTF-8", 65001 }, { "utf8", 65001 },
        { "UTF-32", 65005 }, { "UTF-32BE", 65005 }, { "utf-32", 12000 }, { "cp1256 ", 1256 }, { "shifft_jis", 932 },
        { "ISO-8859-1", 28591 }, { "x-mac-japanese", 10001 }, { "nosuch", -1 }, { "utf-8 ", -1 },
        { "ks_c_5601-1987", 949 }, { "_iso-2022-jp$sio", 50222 },
    };
    // Names are matched as the table holds them: "cp1256 " with its space is found but "utf-8 " is
    // not, and "UTF-32" and "utf-32" give different code pages; the empty name gives 0 and an
    // unknown one -1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(xml::CodePageFromEncodingName(c.name), c.codePage);
    }
    EXPECT_EQ(xml::CodePageFromEncodingName(std::string(100, 'a')), -1);
    // These pin the table sizes, so any added or removed entry must change them.
    EXPECT_EQ(xml::EncodingNameCount(), 365u);
    EXPECT_EQ(xml::EncodingCodePageCount(), 110u);
    EXPECT_FALSE(xml::EncodingsDiffer("gb2312", ""));
    EXPECT_TRUE(xml::EncodingsDiffer("utf-8", ""));
    // An unknown first name counts as not differing.
    EXPECT_FALSE(xml::EncodingsDiffer("nosuch", "utf-8"));
    EXPECT_TRUE(xml::IsNoFlagCodePage(65001));
    EXPECT_FALSE(xml::IsNoFlagCodePage(936));
}

TEST(XmlEncoding, DeclaredEncodings)
{
    struct Case {
        const char* head;
        const char* encoding;
    } const cases[] = {
        { "<?xml version=\"1.0\" encoding=\"gb2312\"?><a/>", "gb2312" },
        { "<?XML encoding='big5'?>", "big5" },
        { "<?xml version=\"1.0\"?><a/>", "" },
        { "<!-- c --><?xml encoding=\"x\"?>", "x" },
        { "<a/><?xml encoding=\"x\"?>", "" },
        { "<!DOCTYPE html><HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset = gbk\">",
            "gbk" },
        { "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html\"><meta http-equiv=\"Content-Type\" "
          "content=\"charset=utf-8\">",
            "" },
        { "<html><head></head><meta http-equiv=\"Content-Type\" content=\"charset=utf-8\">", "" },
        { "<html><meta name=\"x\"><meta http-equiv=\"Content-Type\" content=\"a;charset=utf-8;b\">", "utf-8" },
        { "<html><1><meta http-equiv=\"Content-Type\" content=\"charset=utf-8\">", "" },
        { "<?xml encoding=\"gb", "" },
    };
    // A declaration counts only before the first element, with a comment allowed before it. An
    // HTML charset counts only from the first Content-Type meta inside head; metas without
    // http-equiv are skipped, and spaces around '=' or other parts around charset are allowed. An
    // ill-formed tag or a cut declaration gives an empty name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head);
        EXPECT_EQ(xml::GetDeclaredEncoding(c.head), c.encoding);
    }
}

} // namespace
