/*
 * Keeps an INI file as a vector of Line records, each holding its raw text and ending plus a
 * parsed kind, name and value, so that Serialize reproduces untouched lines byte for byte. Parse
 * splits on LF and classifies every line through MakeLine. Lookups go FindSection, then FindKey,
 * both bounded by SectionEnd, which is the next header. Edits insert whole lines through
 * InsertLine, or rewrite or erase lines in place. Every new or rewritten line passes through
 * MakeLine, so its kind, name and value always match its text.
 */
#include "platform/files/IniDocument.h"

#include "platform/files/internal/NameMatch.h"

namespace platform {

namespace {

// CR counts as a blank, as it did for the platform's reader: a file with
// CR CR LF line ends (or a lone CR before the end) gives values without it.
constexpr std::string_view kBlanks = " \t\r";
// Ending for new lines when no line has one yet, such as in an empty document or one made of a
// single line without a line feed; NewLineEnding returns it by reference, so it must be a lasting
// object.
const std::string kCrLf = "\r\n";

// Returns a view into `text`, valid only while that text lives; empty or all-blank input gives an
// empty view, and " a b\r" gives "a b".
std::string_view TrimBlanks(std::string_view text)
{
    size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

} // namespace

// Classifies the trimmed text. A leading "[" makes a header even when a "=" follows. Otherwise the
// first "=" splits key and value, so "a=b=c" gives key "a" and value "b=c". Anything else stays
// Other, with an empty name and value.
IniDocument::Line IniDocument::MakeLine(std::string text, std::string ending)
{
    Line line { std::move(text), std::move(ending) };
    std::string_view trimmed = TrimBlanks(line.text);
    if (!trimmed.empty() && trimmed.front() == '[') {
        std::string_view inner = trimmed.substr(1);
        // With no "]" the result is npos and substr takes the rest of the line, so "[abc" names
        // section "abc"; any text after "]" is ignored.
        size_t close = FindCharAtBoundary(inner, ']');
        line.kind = Kind::Section;
        line.name = std::string(TrimBlanks(inner.substr(0, close)));
        return line;
    }
    // "=" (0x3D) is never a trail byte, so a plain search is safe.
    size_t equals = trimmed.find('=');
    if (equals != std::string_view::npos) {
        line.kind = Kind::Entry;
        line.name = std::string(TrimBlanks(trimmed.substr(0, equals)));
        line.value = std::string(TrimBlanks(trimmed.substr(equals + 1)));
    }
    return line;
}

// A CR just before the LF goes into the ending, so "a=1\r\nb=2" gives "a=1" with "\r\n" and "b=2"
// with ""; empty input gives no lines.
IniDocument IniDocument::Parse(std::string_view bytes)
{
    IniDocument document;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t newline = bytes.find('\n', start);
        if (newline == std::string_view::npos) {
            // A last line without a line feed has no ending, even when it ends in CR.
            document.m_lines.push_back(MakeLine(std::string(bytes.substr(start)), {}));
            break;
        }
        // The newline > start test keeps an empty line from reading the byte before it.
        size_t textEnd = (newline > start && bytes[newline - 1] == '\r') ? newline - 1 : newline;
        document.m_lines.push_back(MakeLine(std::string(bytes.substr(start, textEnd - start)),
            std::string(bytes.substr(textEnd, newline + 1 - textEnd))));
        start = newline + 1;
    }
    return document;
}

// Text plus ending undoes Parse exactly, so an unchanged document gives back its input bytes.
std::string IniDocument::Serialize() const
{
    std::string bytes;
    for (const Line& line : m_lines) {
        bytes += line.text;
        bytes += line.ending;
    }
    return bytes;
}

size_t IniDocument::FindSection(std::string_view section) const
{
    for (size_t i = 0; i < m_lines.size(); ++i) {
        // The argument is trimmed on every comparison, so " main " finds "[main]"; the first
        // matching header wins.
        if (m_lines[i].kind == Kind::Section && NamesEqualNoCase(m_lines[i].name, TrimBlanks(section)))
            return i;
    }
    return std::string::npos;
}

// Stops at the next header or at the end of the document, whichever comes first.
size_t IniDocument::SectionEnd(size_t header) const
{
    size_t i = header + 1;
    while (i < m_lines.size() && m_lines[i].kind != Kind::Section)
        ++i;
    return i;
}

// Backs over trailing blank lines but never past header + 1; for header, "a=1", "", "[next]" it
// gives 2, so a new key goes before the blank separator.
size_t IniDocument::InsertionPoint(size_t header) const
{
    size_t end = SectionEnd(header);
    while (end > header + 1 && TrimBlanks(m_lines[end - 1].text).empty())
        --end;
    return end;
}

size_t IniDocument::FindKey(size_t header, std::string_view key) const
{
    size_t end = SectionEnd(header);
    for (size_t i = header + 1; i < end; ++i) {
        if (m_lines[i].kind == Kind::Entry && NamesEqualNoCase(m_lines[i].name, TrimBlanks(key)))
            return i;
    }
    return std::string::npos;
}

// Takes the first non-empty ending in file order, so new lines follow the file's style.
const std::string& IniDocument::NewLineEnding() const
{
    for (const Line& line : m_lines) {
        if (!line.ending.empty())
            return line.ending;
    }
    return kCrLf;
}

void IniDocument::InsertLine(size_t index, std::string text)
{
    // A copy rather than a reference, because the insert below may reallocate m_lines and the
    // previous line's ending may change first.
    std::string ending = NewLineEnding();
    // A last line without an ending gets one before anything follows it.
    // A trailing CR stays part of its text only when CR LF follows it.
    if (index > 0 && m_lines[index - 1].ending.empty())
        m_lines[index - 1].ending = m_lines[index - 1].text.ends_with('\r') ? kCrLf : ending;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(index), MakeLine(std::move(text), std::move(ending)));
}

// Only the first matching section is searched, so keys in a later duplicate section are never
// found.
std::optional<std::string> IniDocument::Value(std::string_view section, std::string_view key) const
{
    size_t header = FindSection(section);
    if (header == std::string::npos)
        return std::nullopt;
    size_t entry = FindKey(header, key);
    if (entry == std::string::npos)
        return std::nullopt;
    return m_lines[entry].value;
}

std::optional<std::vector<std::string>> IniDocument::SectionLines(std::string_view section) const
{
    size_t header = FindSection(section);
    if (header == std::string::npos)
        return std::nullopt;
    std::vector<std::string> lines;
    // Blank Other lines are dropped; comments and other text come back trimmed.
    for (size_t i = header + 1, end = SectionEnd(header); i < end; ++i) {
        const Line& line = m_lines[i];
        if (line.kind == Kind::Entry)
            lines.push_back(line.name + "=" + line.value);
        else if (std::string_view trimmed = TrimBlanks(line.text); !trimmed.empty())
            lines.emplace_back(trimmed);
    }
    return lines;
}

void IniDocument::SetValue(std::string_view section, std::string_view key, std::string_view value)
{
    size_t header = FindSection(section);
    if (header == std::string::npos) {
        // A missing section is appended at the end; its header is then the last line.
        InsertLine(m_lines.size(), "[" + std::string(TrimBlanks(section)) + "]");
        header = m_lines.size() - 1;
    }
    size_t entry = FindKey(header, key);
    if (entry != std::string::npos) {
        Line& line = m_lines[entry];
        // Rebuilt from the stored name, so the key keeps its spelling and case and its line
        // ending; MakeLine trims the new value.
        line = MakeLine(line.name + "=" + std::string(value), std::move(line.ending));
        return;
    }
    InsertLine(InsertionPoint(header), std::string(TrimBlanks(key)) + "=" + std::string(value));
}

// Erases only the first matching entry; a later duplicate then becomes the one Value finds.
void IniDocument::DeleteKey(std::string_view section, std::string_view key)
{
    size_t header = FindSection(section);
    if (header == std::string::npos)
        return;
    size_t entry = FindKey(header, key);
    if (entry != std::string::npos)
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(entry));
}

void IniDocument::DeleteSection(std::string_view section)
{
    size_t header = FindSection(section);
    if (header == std::string::npos)
        return;
    // Erases the header and everything up to the next header, blank lines and comments included.
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(header),
        m_lines.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
}

void IniDocument::ReplaceSection(std::string_view section, const std::vector<std::string>& lines)
{
    size_t header = FindSection(section);
    if (header == std::string::npos) {
        InsertLine(m_lines.size(), "[" + std::string(TrimBlanks(section)) + "]");
        header = m_lines.size() - 1;
    } else {
        // Keeps the header and erases its body.
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(header + 1),
            m_lines.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
    }
    // Each line goes right after the one before it and through MakeLine, so its entries become
    // findable.
    for (size_t i = 0; i < lines.size(); ++i)
        InsertLine(header + 1 + i, lines[i]);
}

} // namespace platform
