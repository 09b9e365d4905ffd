/*
 * Splits double-byte document text into nodes for the parser. Each NextNode call starts at m_pos,
 * returns one text, white-space or markup node, and leaves m_pos and m_nodeEnd just past it.
 * Markup dispatches on the bytes after "<" to comments, CDATA sections, document types, processing
 * instructions, or start and end tags. Errors are recorded in m_results (which NextNode resets)
 * and recover to the next ">" or "<". No ASCII byte is ever taken from the trail of a double-byte
 * character. MatchName, FindAttribute and ReadTagName work on a tag's byte range for callers that
 * query a finished index.
 */
#include "xml/internal/XmlTokenizer.h"

#include "platform/base/AsciiCase.h"

#include <cstring>

namespace {

constexpr size_t kNoPosition = std::string_view::npos;

// Whether `at` starts a character of `text`, given that `from` (at or
// before it) does: a byte outside the lead range ends whatever character
// holds it, and the lead bytes after it pair off two by two.
bool StartsCharacter(std::string_view text, size_t from, size_t at)
{
    // Lead bytes are counted back from at. For example, 81 81 "<" gives two leads, so the pair is
    // one character and "<" starts the next one; 81 "<" gives one lead, so "<" is that character's
    // trail.
    size_t leads = 0;
    while (at > from + leads && platform::IsGbkLeadByte(static_cast<unsigned char>(text[at - 1 - leads])))
        ++leads;
    return leads % 2 == 0;
}

// The first `target` (an ASCII byte) at or after `from` that starts a
// character, given that `from` starts one; kNoPosition when there is none.
// Found by memchr: every byte is looked at about once, however the text
// mixes single and double bytes.
size_t FindCharacter(std::string_view text, size_t from, char target)
{
    // After a trail hit, from moves past it, so the backward count never covers the same bytes
    // again.
    size_t searchFrom = from;
    while (searchFrom < text.size()) {
        const void* hit = std::memchr(text.data() + searchFrom, target, text.size() - searchFrom);
        if (!hit)
            return kNoPosition;
        size_t at = static_cast<size_t>(static_cast<const char*>(hit) - text.data());
        if (StartsCharacter(text, from, at))
            return at;
        // The hit is the trail of a double-byte character, after which the
        // next character starts.
        from = searchFrom = at + 1;
    }
    return kNoPosition;
}

// The bytes that need a look of their own inside a start or end tag; every
// other byte (and every double-byte character) belongs to a plain token.
struct TagByteClasses {
    bool special[256] {};
    constexpr TagByteClasses()
    {
        for (unsigned char ch : { '>', '/', '=', ' ', '\t', '\n', '\r' })
            special[ch] = true;
    }
};
constexpr TagByteClasses kTagBytes;

bool IsQuote(char ch)
{
    return ch == '"' || ch == '\'';
}

bool IsNameStart(char ch)
{
    auto byte = static_cast<unsigned char>(ch);
    // Every byte from "a" upward counts, which admits the lead bytes of double-byte names.
    return ch == ':' || (ch >= 'A' && ch <= 'Z') || ch == '_' || byte >= 'a';
}

bool IsTagNameStop(char ch)
{
    switch (ch) {
    case '<':
    case '>':
    case '=':
    case '\\':
    case '/':
    case '?':
    case '!':
    case '"':
    case '\'':
    case ';':
        return true;
    default:
        return xml::IsXmlSpace(ch);
    }
}

bool IsAttributeNameStop(char ch)
{
    return ch == '=' || ch == '>' || ch == '/' || ch == '?' || xml::IsXmlSpace(ch);
}

} // namespace

namespace xml {

bool MatchName(std::string_view token, std::string_view name, XmlNameCase nameCase)
{
    // The token must be a prefix of the path step, and the step must end there or continue with
    // one of " =/[]". For example, token "item" matches "item[@id]", but "it" does not match it.
    if (name.size() < token.size())
        return false;
    for (size_t i = 0; i < token.size(); ++i) {
        char a = token[i];
        char b = name[i];
        if (nameCase == XmlNameCase::IgnoreAscii) {
            a = platform::AsciiLower(a);
            b = platform::AsciiLower(b);
        }
        if (a != b)
            return false;
    }
    return name.size() == token.size() || std::string_view(" =/[]").find(name[token.size()]) != std::string_view::npos;
}

XmlAttributeMatch FindAttribute(std::string_view text, size_t begin, size_t end, std::string_view name,
    XmlNameCase nameCase)
{
    // The scan never leaves the start tag.
    std::string_view tag = text.substr(0, std::min(end, text.size()));
    // end is clamped to the text, so every later bound check uses one limit.
    end = tag.size();
    XmlAttributeMatch match;
    size_t pos = begin;
    bool first = true;
    bool expectValue = false;
    bool haveName = false;
    size_t nameStart = 0;
    size_t nameEnd = 0;
    // A name followed by another name or by the end of the tag is a bare attribute, whose value
    // range is the name itself. In <input disabled value="x">, "disabled" matches this way when
    // "value" arrives.
    auto pendingNameMatches = [&] {
        if (!haveName || !MatchName(tag.substr(nameStart, nameEnd - nameStart), name, nameCase))
            return false;
        match.found = true;
        match.bare = true;
        match.valueStart = match.tokenStart = nameStart;
        match.valueEnd = match.tokenEnd = nameEnd;
        return true;
    };
    while (true) {
        while (pos < end && IsXmlSpace(tag[pos]))
            ++pos;
        if (pos >= end)
            break;
        char ch = tag[pos];
        // "/", ">" and "?" end the attributes only outside a value, so an unquoted "=/x" still
        // reads "/x" as the value.
        if (!expectValue && (ch == '/' || ch == '>' || ch == '?'))
            break;
        if (!expectValue && ch == '=') {
            expectValue = true;
            ++pos;
            continue;
        }
        size_t tokenStart = pos;
        size_t valueStart = pos;
        size_t valueEnd = pos;
        if (IsQuote(ch)) {
            valueStart = ++pos;
            // An unclosed quote makes the value run to the end of the tag.
            while (pos < end && tag[pos] != ch)
                pos += platform::GbkCharLength(tag, pos);
            valueEnd = pos;
            if (pos < end)
                ++pos;
        } else if (expectValue) {
            while (pos < end && !IsXmlSpace(tag[pos]) && tag[pos] != '>')
                pos += platform::GbkCharLength(tag, pos);
            valueEnd = pos;
        } else {
            while (pos < end && !IsAttributeNameStop(tag[pos]))
                pos += platform::GbkCharLength(tag, pos);
            valueEnd = pos;
        }
        if (expectValue) {
            expectValue = false;
            // A value pairs with the name before the "="; a value with no name before it is
            // discarded.
            if (haveName && MatchName(tag.substr(nameStart, nameEnd - nameStart), name, nameCase)) {
                match.found = true;
                match.valueStart = valueStart;
                match.valueEnd = valueEnd;
                match.tokenStart = tokenStart;
                match.tokenEnd = pos;
                return match;
            }
            haveName = false;
            continue;
        }
        if (pendingNameMatches())
            return match;
        // The tag's own name is the first token, so it is never a candidate.
        haveName = !first;
        first = false;
        nameStart = valueStart;
        nameEnd = valueEnd;
    }
    if (pendingNameMatches())
        return match;
    // When nothing matches, stop is where the scan halted: the end of the tag, or its "/", ">" or
    // "?".
    match.stop = pos;
    return match;
}

std::string_view ReadTagName(std::string_view text, size_t start, size_t end)
{
    std::string_view tag = text.substr(0, std::min(end, text.size()));
    // This skips the "<" and any white space. The first character is taken whatever it is, so the
    // name is non-empty whenever a byte follows.
    size_t pos = start + 1;
    while (pos < tag.size() && IsXmlSpace(tag[pos]))
        ++pos;
    size_t nameStart = pos;
    if (pos < tag.size())
        pos += platform::GbkCharLength(tag, pos);
    while (pos < tag.size() && !IsTagNameStop(tag[pos]))
        pos += platform::GbkCharLength(tag, pos);
    // Stepping a lead byte at the very end can pass the end, and min clamps it.
    return tag.substr(nameStart, std::min(pos, tag.size()) - nameStart);
}

} // namespace xml

XmlNodeKind CXmlTokenizer::NextNode()
{
    // Per-node state is reset, so results from the previous node must be read before calling
    // again.
    m_nodeFlags = 0;
    m_resultCount = 0;
    m_nodeStart = m_pos;
    m_nameStart = m_nameEnd = m_pos;
    if (m_pos >= m_text.size()) {
        m_nodeEnd = m_pos;
        return XmlNodeKind::EndOfText;
    }
    if (m_text[m_pos] == '<')
        return Markup();
    // Text runs to the next "<" that starts a character, or to the end of the text.
    size_t end = FindCharacter(m_text, m_pos, '<');
    if (end == kNoPosition)
        end = m_text.size();
    // Only white-space bytes make white space: a lead byte is none, and only
    // lead bytes hide the byte after them.
    bool whitespace = true;
    for (size_t pos = m_pos; pos < end && whitespace; ++pos)
        whitespace = xml::IsXmlSpace(m_text[pos]);
    m_pos = m_nodeEnd = end;
    return whitespace ? XmlNodeKind::Whitespace : XmlNodeKind::Text;
}

XmlNodeKind CXmlTokenizer::Markup()
{
    auto at = [this](size_t index, char ch) { return index < m_text.size() && m_text[index] == ch; };
    size_t pos = m_nodeStart + 1;
    if (pos >= m_text.size())
        return Unterminated("tag");
    char ch = m_text[pos];
    if (ch == '!') {
        ++pos;
        if (pos >= m_text.size())
            return Unterminated("tag");
        ch = m_text[pos];
        // "<!-" and "<![" need one more byte before they can be judged.
        if (ch == '-' || ch == '[') {
            if (pos + 1 >= m_text.size())
                return Unterminated("tag");
            if (ch == '-' && at(pos + 1, '-')) {
                m_pos = pos + 2;
                // m_pos skips both dashes, so "<!-->" is not closed by its own ">", while
                // "<!---->" is.
                return UntilTerminator("-->", XmlNodeKind::Comment, "comment");
            }
            // Only the "C" after "[" is checked before the scan for "]]>".
            if (ch == '[' && at(pos + 1, 'C')) {
                m_pos = pos + 2;
                return UntilTerminator("]]>", XmlNodeKind::CdataSection, "cdata_section");
            }
            return SyntaxError(ch == '-' ? "comment_tag_syntax" : "cdata_section_syntax", pos + 1);
        }
        // Only the "D" is checked, and DocumentType scans from the byte after it.
        if (ch == 'D') {
            m_pos = pos + 1;
            return DocumentType();
        }
        return SyntaxError("exclamation_tag_syntax", pos);
    }
    if (ch == '/') {
        m_pos = pos + 1;
        return StartOrEndTag(true);
    }
    if (ch == '?') {
        // The target runs from after "?" to white space, "?" or ">", and is kept as the node's
        // name.
        m_pos = m_nameStart = ++pos;
        while (pos < m_text.size() && !xml::IsXmlSpace(m_text[pos]) && m_text[pos] != '?' && m_text[pos] != '>')
            pos = Step(pos);
        m_nameEnd = pos;
        return UntilTerminator("?>", XmlNodeKind::ProcessingInstruction, "processing_instruction");
    }
    if (IsNameStart(ch)) {
        m_pos = pos;
        return StartOrEndTag(false);
    }
    // For example, "< a" or "<1" is reported here and then recovered.
    return SyntaxError("first_tag_syntax", pos);
}

XmlNodeKind CXmlTokenizer::StartOrEndTag(bool isEnd)
{
    size_t pos = m_pos;
    m_nameStart = pos;
    // The name runs to white space, "/" or ">", with double-byte characters stepped over whole.
    while (pos < m_text.size() && !xml::IsXmlSpace(m_text[pos]) && m_text[pos] != '/' && m_text[pos] != '>')
        pos = Step(pos);
    m_nameEnd = pos;
    // A "/" before the closing ">" makes an empty-element tag only when it
    // follows the name, white space or a closing quote; after an unquoted
    // value or a bare attribute name it belongs to that token.
    enum class Before { Name, Space, ClosingQuote, Token } before = Before::Name;
    bool slashEndsTag = false;
    while (pos < m_text.size()) {
        auto byte = static_cast<unsigned char>(m_text[pos]);
        if (!kTagBytes.special[byte]) {
            // A plain token runs to the next byte of its own, stepping over
            // double-byte characters whole.
            while (pos < m_text.size()) {
                byte = static_cast<unsigned char>(m_text[pos]);
                // A lead byte as the last byte advances only one byte, so pos never passes the
                // end.
                if (platform::IsGbkLeadByte(byte))
                    pos += pos + 1 < m_text.size() ? 2 : 1;
                else if (!kTagBytes.special[byte])
                    ++pos;
                else
                    break;
            }
            before = Before::Token;
            slashEndsTag = false;
            continue;
        }
        char ch = m_text[pos];
        if (ch == '>') {
            m_pos = m_nodeEnd = pos + 1;
            if (!isEnd && slashEndsTag)
                m_nodeFlags |= xml::kEmptyElementNode;
            return isEnd ? XmlNodeKind::EndTag : XmlNodeKind::StartTag;
        }
        if (ch == '/') {
            // "<a/>" and "<a x='1'/>" are empty elements; in "<a href=x/>" the slash belongs to
            // the value.
            slashEndsTag = before != Before::Token;
            before = Before::Token;
            // The slash itself counts as a token, so a second slash in "<a//>" does not end the
            // tag.
            ++pos;
            continue;
        }
        // Any special byte between the slash and ">" cancels it, so "<a / >" is not empty.
        slashEndsTag = false;
        if (xml::IsXmlSpace(ch)) {
            before = Before::Space;
            ++pos;
            continue;
        }
        before = Before::Token;
        ++pos;
        // A quoted value is skipped whole in start tags, so ">" or "/" inside it does not end the
        // tag; end tags do not skip quotes.
        if (ch == '=' && !isEnd) {
            size_t quote = pos;
            while (quote < m_text.size() && xml::IsXmlSpace(m_text[quote]))
                ++quote;
            if (quote < m_text.size() && IsQuote(m_text[quote])) {
                pos = quote;
                // An unclosed quote consumes the rest of the text and ends as an unterminated
                // start tag.
                if (!SkipQuoted(pos))
                    break;
                before = Before::ClosingQuote;
            }
        }
    }
    return Unterminated(isEnd ? "end_tag" : "start_tag");
}

XmlNodeKind CXmlTokenizer::UntilTerminator(std::string_view terminator, XmlNodeKind kind, const char* type)
{
    size_t pos = m_pos;
    if (!SkipNested(pos, terminator))
        return Unterminated(type);
    m_pos = m_nodeEnd = pos;
    return kind;
}

// Moves `pos` past the ">" of `terminator`, whose other characters must be
// the single-byte characters right before that ">".
bool CXmlTokenizer::SkipNested(size_t& pos, std::string_view terminator)
{
    char last = 0;
    char beforeLast = 0;
    while (pos < m_text.size()) {
        size_t length = platform::GbkCharLength(m_text, pos);
        // A double-byte character counts as 0, which breaks any terminator run it falls inside.
        char ch = length == 1 ? m_text[pos] : 0;
        if (ch == '>') {
            // A ">" without its prefix becomes last, so "-->" must come as three single bytes in a
            // row.
            bool complete = terminator.size() == 1 || (terminator.size() == 2 && last == terminator[0])
                || (terminator.size() == 3 && beforeLast == terminator[0] && last == terminator[1]);
            if (complete) {
                ++pos;
                return true;
            }
        }
        beforeLast = last;
        last = ch;
        pos += length;
    }
    return false;
}

bool CXmlTokenizer::SkipDeclaration(size_t& pos)
{
    while (pos < m_text.size()) {
        char ch = m_text[pos];
        if (ch == '>') {
            ++pos;
            return true;
        }
        if (IsQuote(ch)) {
            // A quoted literal may hold ">", and an unclosed one fails the whole declaration.
            if (!SkipQuoted(pos))
                return false;
            continue;
        }
        pos = Step(pos);
    }
    return false;
}

bool CXmlTokenizer::SkipQuoted(size_t& pos)
{
    // pos must be on the quote. The byte after it starts a character because the quote is
    // single-byte, which FindCharacter requires.
    char quote = m_text[pos++];
    size_t end = FindCharacter(m_text, pos, quote);
    if (end == kNoPosition) {
        // With no closing quote, pos moves to the end, and the caller reports the node as
        // unterminated.
        pos = m_text.size();
        return false;
    }
    pos = end + 1;
    return true;
}

XmlNodeKind CXmlTokenizer::DocumentType()
{
    auto at = [this](size_t index, char ch) { return index < m_text.size() && m_text[index] == ch; };
    size_t pos = m_pos;
    while (pos < m_text.size()) {
        char ch = m_text[pos];
        // The first ">" outside nested markup ends the document type.
        if (ch == '>') {
            m_pos = m_nodeEnd = pos + 1;
            return XmlNodeKind::DocumentType;
        }
        if (ch != '<') {
            pos = Step(pos);
            continue;
        }
        // A "<" too close to the end to tell its kind ends the scan as unterminated.
        if (pos + 1 >= m_text.size() || (at(pos + 1, '!') && pos + 2 >= m_text.size())
            || (at(pos + 1, '!') && at(pos + 2, '-') && pos + 3 >= m_text.size()))
            break;
        bool closed = true;
        if (at(pos + 1, '!') && at(pos + 2, '-') && at(pos + 3, '-')) {
            pos += 4;
            closed = SkipNested(pos, "-->");
        } else if (at(pos + 1, '!') && (at(pos + 2, 'E') || at(pos + 2, 'A') || at(pos + 2, 'N'))) {
            pos += 3;
            closed = SkipDeclaration(pos);
        } else if (at(pos + 1, '?')) {
            pos += 2;
            closed = SkipNested(pos, "?>");
        } else {
            // Any other nested "<" makes the whole document type ill-formed, recovering from that
            // "<".
            return SyntaxError("doctype_tag_syntax", pos + 1);
        }
        if (!closed)
            break;
    }
    return Unterminated("document_type");
}

XmlNodeKind CXmlTokenizer::SyntaxError(const char* name, size_t from)
{
    AddResult(name, nullptr);
    // The result is recorded before recovery, so an unterminated recovery records a second result
    // for the same node.
    return Recover(from);
}

// An ill-formed node runs to the next ">" (included) or up to the next "<";
// a quoted value is still skipped.
XmlNodeKind CXmlTokenizer::Recover(size_t from)
{
    size_t pos = from;
    while (pos < m_text.size()) {
        char ch = m_text[pos];
        if (ch == '>') {
            // The ">" is included in the ill-formed node, but a "<" is left for the next node to
            // start with.
            m_pos = m_nodeEnd = pos + 1;
            return XmlNodeKind::IllFormed;
        }
        if (ch == '<') {
            m_pos = m_nodeEnd = pos;
            return XmlNodeKind::IllFormed;
        }
        pos = Step(pos);
        if (ch == '=') {
            while (pos < m_text.size() && xml::IsXmlSpace(m_text[pos]))
                ++pos;
            // A quoted value after "=" is skipped, so a ">" inside it does not end recovery.
            if (pos < m_text.size() && IsQuote(m_text[pos]) && !SkipQuoted(pos))
                break;
        }
    }
    return Unterminated("tag");
}

XmlNodeKind CXmlTokenizer::Unterminated(const char* type)
{
    AddResult("unterminated_tag_syntax", type);
    // The rest of the text is consumed, so the next call returns EndOfText.
    m_pos = m_nodeEnd = m_text.size();
    return XmlNodeKind::IllFormed;
}

void CXmlTokenizer::AddResult(const char* name, const char* type)
{
    // Results beyond the array's size are dropped; each one records the offset where its node
    // starts.
    if (m_resultCount < m_results.size())
        m_results[m_resultCount++] = XmlSyntaxResult { name, type, m_nodeStart };
}
