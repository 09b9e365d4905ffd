#pragma once

// A profile (INI) file held as its lines, so that a rewrite changes only the
// lines it touches and keeps every other byte, comment and line ending.
//
// Lines: "[name]" opens a section; "key=value" is an entry of the section
// above it; anything else is kept but never matched. Section and key names
// compare without regard to ASCII case; names and values are trimmed of
// spaces, tabs and CR. Where a name occurs twice, the first occurrence counts.
// The text is bytes in the system code page and is never converted.
// Value type; not thread-safe.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class IniDocument {
public:
    static IniDocument Parse(std::string_view bytes);
    std::string Serialize() const;

    // The trimmed value, or nothing when the section or key is missing.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    // The section's lines in file order, entries as "key=value" with both
    // parts trimmed; nothing when the section is missing.
    std::optional<std::vector<std::string>> SectionLines(std::string_view section) const;

    // Replaces the value of an existing key, or adds the key at the end of
    // its section, or the section at the end of the document.
    void SetValue(std::string_view section, std::string_view key, std::string_view value);
    void DeleteKey(std::string_view section, std::string_view key);
    void DeleteSection(std::string_view section);
    // The section keeps its header and holds exactly `lines` afterwards.
    void ReplaceSection(std::string_view section, const std::vector<std::string>& lines);

private:
    enum class Kind { Section, Entry, Other };
    struct Line {
        std::string text;
        std::string ending; // "\r\n", "\n" or "" for a last line without one
        Kind kind = Kind::Other;
        std::string name; // section name or key, trimmed
        std::string value; // entry value, trimmed
    };

    static Line MakeLine(std::string text, std::string ending);
    // Index of the section's header, or npos.
    size_t FindSection(std::string_view section) const;
    // One past the section's last line.
    size_t SectionEnd(size_t header) const;
    // Where a new entry goes: after the section's last non-blank line.
    size_t InsertionPoint(size_t header) const;
    size_t FindKey(size_t header, std::string_view key) const;
    void InsertLine(size_t index, std::string text);
    const std::string& NewLineEnding() const;

    std::vector<Line> m_lines;
};

} // namespace platform
