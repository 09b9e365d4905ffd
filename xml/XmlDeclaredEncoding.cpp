/*
 * Finds the encoding a file's head declares by walking its nodes with the XML tokenizer. An XML
 * declaration answers with its "encoding" attribute. An HTML head answers with the charset inside
 * the content of a meta http-equiv Content-Type tag. Scanning gives an empty answer at the first
 * ill-formed node, at the end of the text, at "</head>", or when the first start tag is not
 * "html".
 */
#include "xml/XmlEncoding.h"

#include "platform/base/AsciiCase.h"
#include "xml/internal/XmlTokenizer.h"

namespace {

// Ends a charset word: XML white space or any of the listed delimiters, quotes included.
bool IsWordStop(char ch)
{
    return xml::IsXmlSpace(ch) || std::string_view("<>=\\/?!\"';").find(ch) != std::string_view::npos;
}

// The word after "charset", optional spaces and "=" in a Content-Type value.
std::string CharsetOf(std::string_view content)
{
    constexpr std::string_view kCharset = "charset";
    // Tries each occurrence of "charset" in turn, so one not followed by "=" (after plain spaces
    // only) does not end the search; for "text/html; charset = gbk" the answer is "gbk".
    for (size_t i = 0; i + kCharset.size() <= content.size(); ++i) {
        if (!platform::EqualsIgnoringAsciiCase(content.substr(i, kCharset.size()), kCharset))
            continue;
        size_t pos = i + kCharset.size();
        while (pos < content.size() && content[pos] == ' ')
            ++pos;
        if (pos >= content.size() || content[pos] != '=')
            continue;
        ++pos;
        while (pos < content.size() && content[pos] == ' ')
            ++pos;
        size_t start = pos;
        // Steps by whole GBK characters so a trail byte is never taken for a delimiter.
        while (pos < content.size() && !IsWordStop(content[pos]))
            pos += platform::GbkCharLength(content, pos);
        return std::string(content.substr(start, pos - start));
    }
    return std::string();
}

std::string_view AttributeValue(std::string_view text, size_t begin, size_t end, std::string_view name, bool& found)
{
    XmlAttributeMatch match = xml::FindAttribute(text, begin, end, name, XmlNameCase::IgnoreAscii);
    found = match.found;
    return match.found ? text.substr(match.valueStart, match.valueEnd - match.valueStart) : std::string_view();
}

} // namespace

namespace xml {

std::string GetDeclaredEncoding(std::string_view head)
{
    CXmlTokenizer tokenizer(head);
    bool htmlMode = false;
    bool sawStartTag = false;
    while (true) {
        XmlNodeKind kind = tokenizer.NextNode();
        if (kind == XmlNodeKind::IllFormed || kind == XmlNodeKind::EndOfText)
            return std::string();
        size_t start = tokenizer.NodeStart();
        size_t end = start + tokenizer.NodeLength();
        bool found = false;
        // Checked before the start-tag rules, so a declaration counts wherever it comes before the
        // first ill-formed node; start + 2 skips "<?", and a declaration without "encoding" gives
        // an empty answer.
        if (kind == XmlNodeKind::ProcessingInstruction && platform::EqualsIgnoringAsciiCase(tokenizer.Name(), "xml"))
            return std::string(AttributeValue(head, start + 2, end, "encoding", found));
        if (kind == XmlNodeKind::EndTag && platform::EqualsIgnoringAsciiCase(tokenizer.Name(), "head"))
            return std::string();
        if (kind != XmlNodeKind::StartTag)
            continue;
        // Only the first start tag decides the mode: anything but "html" ends the search, since no
        // meta tag would be looked for.
        if (!sawStartTag) {
            sawStartTag = true;
            htmlMode = platform::EqualsIgnoringAsciiCase(tokenizer.Name(), "html");
            if (!htmlMode)
                return std::string();
            continue;
        }
        if (!platform::EqualsIgnoringAsciiCase(tokenizer.Name(), "meta"))
            continue;
        std::string_view equiv = AttributeValue(head, start + 1, end, "http-equiv", found);
        if (!found || !platform::EqualsIgnoringAsciiCase(equiv, "Content-Type"))
            continue;
        std::string_view content = AttributeValue(head, start + 1, end, "content", found);
        return found ? CharsetOf(content) : std::string();
    }
}

} // namespace xml
