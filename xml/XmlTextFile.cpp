/*
 * Reads a whole file and turns its bytes into document text, logging each decision as a result
 * entry. Read looks in the first 1,024 bytes for a byte-order mark, then a declared encoding, then
 * a leading "<" that guesses UTF-8. Marked UTF-16 goes through ReadUtf16 and everything else
 * through ReadBytes; both drop null units and convert when a usable encoding differs from the
 * destination. CXmlDoc::LoadFile runs this reader, keeps its log as the document result, and
 * parses even when the read failed.
 */
#include "xml/XmlTextFile.h"

#include "platform/base/CodePage.h"
#include "platform/base/LastError.h"
#include "platform/base/SystemMessage.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/PathMapping.h"
#include "xml/internal/XmlTextConverter.h"
#include "xml/internal/XmlUnicode.h"
#include "xml/XmlDoc.h"
#include "xml/XmlEncoding.h"
#include "xml/XmlResultLog.h"

#include <algorithm>
#include <cstring>

namespace {

// Only this many leading bytes are searched for a mark or a declaration.
constexpr size_t kHeadLength = 1024;
constexpr size_t kMessageLimit = 100;

struct ByteOrderMark {
    std::string_view bytes;
    const char* encoding;
    DWORD flag;
};

// Tried in order, and the first mark that begins the file sets its flag and encoding; these marks
// are not prefixes of one another.
constexpr ByteOrderMark kMarks[] = {
    { "\xEF\xBB\xBF", "UTF-8", kXmlUtf8ByteOrderMark },
    { "\xFF\xFE", "UTF-16LE", kXmlUtf16LittleEndian },
    { "\xFE\xFF", "UTF-16BE", kXmlUtf16BigEndian },
};

bool IsUtf16Or32(int codePage)
{
    // 1200 and 1201 are the UTF-16 little- and big-endian pages, and 12000 and 12001 are UTF-32.
    return codePage == 1200 || codePage == 1201 || codePage == 12000 || codePage == 12001 || codePage == xml::kUtf32Mark;
}

} // namespace

bool CXmlTextFile::Read(const char* path, std::string& text)
{
    // The text is emptied first, so a failed read returns no text.
    text.clear();
    std::string bytes;
    if (platform::ReadWholeFile(platform::NativePath(path ? path : ""), bytes) != platform::ReadStatus::Ok) {
        // Nothing of a file was read, so the flags keep the mark they had.
        ReportFileError(GetLastError());
        return false;
    }
    // The mark flags are cleared only after a successful read, so they describe only this file.
    m_flags &= ~(kXmlUtf16LittleEndian | kXmlUtf8ByteOrderMark | kXmlUtf16BigEndian);
    size_t markLength = 0;
    std::string_view head = std::string_view(bytes).substr(0, kHeadLength);
    if (!head.empty()) {
        for (const auto& mark : kMarks) {
            if (head.substr(0, mark.bytes.size()) == mark.bytes) {
                m_flags |= mark.flag;
                m_encoding = mark.encoding;
                markLength = mark.bytes.size();
                break;
            }
        }
        if (markLength == 0) {
            m_encoding = xml::GetDeclaredEncoding(head);
            // Bytes without a mark are read as 8-bit units, which UTF-16 or
            // UTF-32 text cannot be: such a declaration names nothing they
            // can be read in, and the bytes are judged as if it named none.
            if (IsUtf16Or32(xml::CodePageFromEncodingName(m_encoding)))
                m_encoding.clear();
            // With no usable declaration, a first byte of "<" names UTF-8 but marks it guessed, so
            // ReadBytes converts only if the bytes turn out to be valid UTF-8.
            if (m_encoding.empty() && head[0] == '<') {
                m_encoding = "UTF-8";
                m_encodingGuessed = true;
            }
        }
    }
    if (markLength > 0)
        xml::AddResult(m_log, "bom");
    // The mark is removed so it never reaches the text; the reported lengths exclude it.
    bytes.erase(0, markLength);
    if (bytes.empty())
        xml::AddResult(m_log, "read", m_encoding.c_str(), xml::kResultTextIsEncoding | xml::kResultNumberIsLength, 0);
    else if (m_flags & (kXmlUtf16LittleEndian | kXmlUtf16BigEndian))
        ReadUtf16(bytes, text);
    else
        ReadBytes(std::move(bytes), text);
    return true;
}

void CXmlTextFile::ReportFileError(DWORD error)
{
    // A code without a text leaves the buffer empty.
    char buffer[kMessageLimit] = {};
    FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, error, 0, buffer, sizeof buffer, nullptr);
    // The message is cut at its first line break, which drops the CR LF that system messages end
    // with.
    std::string message(buffer, std::strcspn(buffer, "\r\n"));
    // FormatMessage can change the last error, so the file's code is restored for the caller.
    SetLastError(error);
    xml::AddResult(m_log, "file_error", message.c_str(), xml::kResultTextIsMsg | xml::kResultNumberIsN, error);
}

void CXmlTextFile::ReadUtf16(std::string_view bytes, std::string& text)
{
    // An odd last byte is no unit and is dropped.
    size_t count = bytes.size() / 2;
    // The logged length counts 16-bit units, not bytes: 7 bytes log 3.
    xml::AddResult(m_log, "read", m_encoding.c_str(), xml::kResultTextIsEncoding | xml::kResultNumberIsLength,
        static_cast<long long>(count));
    std::u16string units;
    units.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        auto low = static_cast<unsigned char>(bytes[2 * i]);
        auto high = static_cast<unsigned char>(bytes[2 * i + 1]);
        // Units are assembled little-endian, so 3C 00 gives U+003C; a big-endian file is swapped
        // afterwards. A zero unit is zero in either order, so dropping it before the swap is the
        // same as dropping it after.
        char16_t unit = static_cast<char16_t>(low | (high << 8));
        if (unit != 0)
            units.push_back(unit);
    }
    if (units.size() < count)
        xml::AddResult(m_log, "nulls_removed", nullptr, xml::kResultNumberIsCount,
            static_cast<long long>(count - units.size()));
    if (m_flags & kXmlUtf16BigEndian) {
        xml::SwapBytes16(units.data(), units.size());
        xml::AddResult(m_log, "endian_swap");
    }
    CTextConverter converter(units);
    text = converter.Convert("");
    Converted(text, converter.LostCharacters());
}

void CXmlTextFile::ReadBytes(std::string bytes, std::string& text)
{
    // The logged length is taken before null bytes are removed.
    xml::AddResult(m_log, "read", m_encoding.c_str(), xml::kResultTextIsEncoding | xml::kResultNumberIsLength,
        static_cast<long long>(bytes.size()));
    size_t before = bytes.size();
    // memchr checks for a null byte first, so the erase-remove pass runs only when there is one.
    if (std::memchr(bytes.data(), 0, bytes.size()))
        bytes.erase(std::remove(bytes.begin(), bytes.end(), '\0'), bytes.end());
    if (bytes.size() < before)
        xml::AddResult(m_log, "nulls_removed", nullptr, xml::kResultNumberIsCount,
            static_cast<long long>(before - bytes.size()));
    // When no encoding was found, valid UTF-8 updates the "read" entry to UTF-8, and the text is
    // converted only if it has non-ASCII bytes, because pure ASCII reads the same either way.
    // Invalid bytes are kept as they are. In both cases the detection is logged.
    if (m_encoding.empty()) {
        size_t nonAscii = 0;
        bool cut = false;
        if (xml::IsValidUtf8(bytes.data(), bytes.size(), nonAscii, cut)) {
            m_encoding = "UTF-8";
            xml::AddResult(m_log, "read", m_encoding.c_str(), xml::kResultTextIsEncoding | xml::kResultUpdate);
            if (nonAscii > 0) {
                CTextConverter converter("UTF-8", bytes);
                std::string converted = converter.Convert("");
                if (!converted.empty()) {
                    Converted(converted, converter.LostCharacters());
                    bytes = std::move(converted);
                }
            }
        }
        xml::AddResult(m_log, "utf8_detection");
        text = std::move(bytes);
        return;
    }
    size_t nonAscii = 0;
    bool cut = false;
    // Conversion needs a page the platform can convert, a name unlike the empty destination name,
    // and, for a guessed name, bytes that are valid UTF-8. For example, "<a>" followed by a lone
    // 0xC3 keeps its bytes.
    bool convert = UsableEncoding() && xml::EncodingsDiffer(m_encoding, "")
        && (!m_encodingGuessed || xml::IsValidUtf8(bytes.data(), bytes.size(), nonAscii, cut));
    if (convert) {
        CTextConverter converter(m_encoding, bytes);
        std::string converted = converter.Convert("");
        // A conversion that gives nothing keeps the bytes rather than
        // emptying the document.
        if (!converted.empty()) {
            Converted(converted, converter.LostCharacters());
            bytes = std::move(converted);
        }
    }
    text = std::move(bytes);
}

void CXmlTextFile::Converted(const std::string& converted, bool lost)
{
    // The encoding attribute is written empty, and the length is the converted size in bytes.
    xml::AddResult(m_log, "converted_to", "", xml::kResultTextIsEncoding | xml::kResultNumberIsLength,
        static_cast<long long>(converted.size()));
    if (lost)
        xml::AddResult(m_log, "conversion_loss");
}

// A page without a converter cannot be read: its bytes stay as they are.
bool CXmlTextFile::UsableEncoding() const
{
    int codePage = xml::CodePageFromEncodingName(m_encoding);
    if (codePage == xml::kUnknownCodePage)
        return false;
    // Page 0 and UTF-8 are accepted without asking the platform; any other known page is accepted
    // only if the platform reports it valid.
    return codePage == 0 || codePage == static_cast<int>(CP_UTF8) || IsValidCodePage(static_cast<UINT>(codePage));
}

BOOL CXmlDoc::ReadTextFile(const char* path, std::string& text, std::string& log, DWORD& flags)
{
    CXmlTextFile file(log, flags);
    return file.Read(path, text) ? TRUE : FALSE;
}

BOOL CXmlDoc::LoadFile(const char* path)
{
    std::string text;
    std::string log;
    // m_flags is passed by reference, so the mark flags land directly on the document.
    BOOL read = ReadTextFile(path, text, log, m_flags);
    // On failure the document becomes empty but is still parsed, so no earlier document survives a
    // failed load.
    m_doc = read ? std::move(text) : std::string();
    m_result = std::move(log);
    BOOL wellFormed = ParseDocument();
    // A load succeeds only if both the read and the parse succeed.
    return read && wellFormed;
}
