#pragma once

// `CXmlTokenizer`: the tolerant scanner over a document text in the system
// code page. Characters are stepped as multi-byte characters (a lead byte
// and its trail byte are one step; a lead byte in the last position is a
// character of its own), so trail bytes never count as markup. Every scan
// stops at the end of the text. Not thread-safe; one per parse.

#include "platform/base/GbkText.h"
#include "xml/XmlTypes.h"

#include <array>
#include <string_view>

// One syntax result of a node, for the result log.
struct XmlSyntaxResult {
    const char* name = nullptr;
    const char* type = nullptr; // the node word of "unterminated_tag_syntax"
    size_t offset = 0;
};

// Where an attribute was found in a start tag, or where the scan stopped.
struct XmlAttributeMatch {
    bool found = false;
    bool bare = false;      // written without "=": its value is its name
    size_t valueStart = 0;  // the value without quotes
    size_t valueEnd = 0;
    size_t tokenStart = 0;  // the value token with its quotes
    size_t tokenEnd = 0;
    size_t stop = 0;        // where the scan ended (the "/", ">" or "?" that ends the tag)
};

enum class XmlNameCase { Exact, IgnoreAscii };

namespace xml {

constexpr DWORD kEmptyElementNode = 0x10000;

inline bool IsXmlSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
}

// True when `token` is `name` up to the end of `name` or up to one of
// " =/[]" in it.
bool MatchName(std::string_view token, std::string_view name, XmlNameCase nameCase = XmlNameCase::Exact);

// Scans the tag text in [begin, end) (just after its "<", or after "<?" for
// a processing instruction) for the first attribute called `name`; the
// first token is the tag name and is no attribute.
XmlAttributeMatch FindAttribute(std::string_view text, size_t begin, size_t end, std::string_view name,
    XmlNameCase nameCase = XmlNameCase::Exact);

// The tag name of the start tag at `start` ("<"), bounded by `end`: after
// white space, at least one character, up to white space or one of
// "<>=\/?!\"';".
std::string_view ReadTagName(std::string_view text, size_t start, size_t end);

} // namespace xml

class CXmlTokenizer {
public:
    explicit CXmlTokenizer(std::string_view text)
        : m_text(text)
    {
    }

    // Reports the next node; `NodeStart`, `NodeLength`, `NodeFlags`,
    // `Name` and `Results` describe it until the next call.
    XmlNodeKind NextNode();

    size_t NodeStart() const { return m_nodeStart; }
    size_t NodeLength() const { return m_nodeEnd - m_nodeStart; }
    DWORD NodeFlags() const { return m_nodeFlags; }
    // The name of a start or end tag, the target of a processing instruction.
    std::string_view Name() const { return m_text.substr(m_nameStart, m_nameEnd - m_nameStart); }
    size_t ResultCount() const { return m_resultCount; }
    const XmlSyntaxResult& Result(size_t index) const { return m_results[index]; }

private:
    XmlNodeKind Markup();
    XmlNodeKind StartOrEndTag(bool isEnd);
    XmlNodeKind UntilTerminator(std::string_view terminator, XmlNodeKind kind, const char* type);
    XmlNodeKind DocumentType();
    bool SkipNested(size_t& pos, std::string_view terminator);
    bool SkipDeclaration(size_t& pos);
    bool SkipQuoted(size_t& pos);
    XmlNodeKind SyntaxError(const char* name, size_t from);
    XmlNodeKind Recover(size_t from);
    XmlNodeKind Unterminated(const char* type);
    void AddResult(const char* name, const char* type);
    size_t Step(size_t pos) const { return pos + platform::GbkCharLength(m_text, pos); }

    std::string_view m_text;
    size_t m_pos = 0;
    size_t m_nodeStart = 0;
    size_t m_nodeEnd = 0;
    size_t m_nameStart = 0;
    size_t m_nameEnd = 0;
    DWORD m_nodeFlags = 0;
    std::array<XmlSyntaxResult, 2> m_results {};
    size_t m_resultCount = 0;
};
