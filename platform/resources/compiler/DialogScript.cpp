/*
 * Parses a text dialog script into a DialogTemplate and reports the first error along with its
 * line. ParseDialogScript splits the text into lines, and LineReader turns each line into tokens.
 * FindStatement picks a StatementKind from the first word, and FieldReader fills a Values from the
 * comma-separated fields that follow, as that kind's field list directs. ScriptBuilder applies
 * each statement to the template while enforcing the order DIALOGEX, header statements, BEGIN,
 * items, END. Parsing stops at the first failure, leaving script.line and script.error set and the
 * template partly built. Finish then checks what only the whole script shows.
 */
#include "platform/resources/compiler/DialogScript.h"

#include "platform/resources/compiler/GbkText.h"
#include "platform/resources/compiler/StyleNames.h"
#include "platform/window/controls/Controls.h"
#include "platform/window/core/WindowMessages.h"
#include "platform/window/core/WindowStyles.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform::resources::compiler {

namespace {

using platform::window::DialogItemTemplate;
using platform::window::DialogTemplate;

enum class TokenKind {
    Word,
    Number,
    Text,
    Comma,
    Bar,
    End,
};

// For a Number token, `number` is signed and its magnitude is at most 0xFFFFFFFF, since LineReader
// rejects anything larger.
struct Token {
    TokenKind kind = TokenKind::End;
    // A word, or a text's unescaped UTF-8 bytes.
    std::string text;
    long long number = 0;
};

// Position and Size each appear twice in a field list, as x, y and then cx, cy, and fill
// Values::place in that order.
enum class Field {
    Text,
    Icon,
    Id,
    ClassName,
    Position,
    Size,
    Style,
    ExStyle,
    Points,
};

// The values below Item index ScriptBuilder::m_seen, so every header statement must come before
// Item here.
enum class Statement {
    Dialog,
    Style,
    ExStyle,
    Caption,
    Font,
    Begin,
    End,
    Item,
};

// `fields` gives the order after the keyword, and `required` says how many must be present; the
// rest may be left off the end of the line. Example: PUSHBUTTON lists 8 fields with 6 required, so
// text, id, x, y, cx, cy is enough, and style and ex-style keep their defaults.
struct StatementKind {
    std::string_view keyword;
    Statement statement;
    std::span<const Field> fields;
    size_t required;
    // Items only: the window class (empty: CONTROL names it) and the style
    // bits the kind starts from.
    std::string_view className = {};
    DWORD style = 0;
};

constexpr DWORD kItemStyle = WS_CHILD | WS_VISIBLE;
// Buttons add WS_TABSTOP on top of the visible-child bits that every item starts with.
constexpr DWORD kButtonStyle = kItemStyle | WS_TABSTOP;

constexpr std::array kDialogFields = { Field::Position, Field::Position, Field::Size, Field::Size };
constexpr std::array kStyleFields = { Field::Style };
constexpr std::array kExStyleFields = { Field::ExStyle };
constexpr std::array kCaptionFields = { Field::Text };
constexpr std::array kFontFields = { Field::Points, Field::Text };
constexpr std::array kTextItemFields
    = { Field::Text, Field::Id, Field::Position, Field::Position, Field::Size, Field::Size, Field::Style, Field::ExStyle };
constexpr std::array kIconFields
    = { Field::Icon, Field::Id, Field::Position, Field::Position, Field::Size, Field::Size, Field::Style, Field::ExStyle };
constexpr std::array kEditFields
    = { Field::Id, Field::Position, Field::Position, Field::Size, Field::Size, Field::Style, Field::ExStyle };
// CONTROL takes its class and style before the position, unlike the other items, and requires 8 of
// its 9 fields, so only the ex-style may be left off.
constexpr std::array kControlFields = { Field::Text, Field::Id, Field::ClassName, Field::Style, Field::Position,
    Field::Position, Field::Size, Field::Size, Field::ExStyle };

// Searched in order by exact comparison, so keywords are case-sensitive.
constexpr std::array kStatements = {
    StatementKind { "DIALOGEX", Statement::Dialog, kDialogFields, 4 },
    StatementKind { "STYLE", Statement::Style, kStyleFields, 1 },
    StatementKind { "EXSTYLE", Statement::ExStyle, kExStyleFields, 1 },
    StatementKind { "CAPTION", Statement::Caption, kCaptionFields, 1 },
    StatementKind { "FONT", Statement::Font, kFontFields, 2 },
    StatementKind { "BEGIN", Statement::Begin, {}, 0 },
    StatementKind { "END", Statement::End, {}, 0 },
    StatementKind { "PUSHBUTTON", Statement::Item, kTextItemFields, 6, "Button", kButtonStyle | BS_PUSHBUTTON },
    StatementKind { "DEFPUSHBUTTON", Statement::Item, kTextItemFields, 6, "Button", kButtonStyle | BS_DEFPUSHBUTTON },
    StatementKind { "AUTOCHECKBOX", Statement::Item, kTextItemFields, 6, "Button", kButtonStyle | BS_AUTOCHECKBOX },
    StatementKind { "AUTORADIOBUTTON", Statement::Item, kTextItemFields, 6, "Button", kButtonStyle | BS_AUTORADIOBUTTON },
    StatementKind { "LTEXT", Statement::Item, kTextItemFields, 6, "Static", kItemStyle | SS_LEFT | WS_GROUP },
    StatementKind { "ICON", Statement::Item, kIconFields, 6, "Static", kItemStyle | SS_ICON },
    StatementKind { "EDITTEXT", Statement::Item, kEditFields, 5, "Edit", kItemStyle | WS_BORDER | WS_TABSTOP },
    StatementKind { "CONTROL", Statement::Item, kControlFields, 8, "", kItemStyle },
};

// What one statement's fields gave.
struct Values {
    std::string text;
    std::string className;
    int id = 0;
    int points = 0;
    std::array<short, 4> place {};
    // Counts the filled slots of `place`; no field list has more than four Position and Size
    // entries, so it never runs past the array.
    size_t placed = 0;
    // Starts with the kind's default bits before any field is read, so a style field adds to or
    // removes from them.
    DWORD style = 0;
    DWORD exStyle = 0;
};

bool IsWordStart(char ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_';
}

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

bool IsWordChar(char ch)
{
    return IsWordStart(ch) || IsDigit(ch);
}

// One line's tokens, or the reason it has none.
class LineReader {
public:
    explicit LineReader(std::string_view line)
        : m_line(line)
    {
    }

    // Returns true at the end of the line or at a // outside a text, so a comment ends the line.
    // It returns false with `error` set at the first unexpected character, unclosed text or bad
    // number.
    bool Tokenize(std::vector<Token>& tokens, std::string& error)
    {
        while (true) {
            while (m_at < m_line.size() && (m_line[m_at] == ' ' || m_line[m_at] == '\t'))
                ++m_at;
            if (m_at == m_line.size() || m_line.substr(m_at, 2) == "//")
                return true;
            Token token;
            char ch = m_line[m_at];
            if (ch == ',' || ch == '|') {
                token.kind = ch == ',' ? TokenKind::Comma : TokenKind::Bar;
                ++m_at;
            } else if (ch == '"') {
                if (!ReadText(token, error))
                    return false;
            } else if (IsDigit(ch) || ch == '-') {
                if (!ReadNumber(token, error))
                    return false;
            } else if (IsWordStart(ch)) {
                size_t start = m_at;
                while (m_at < m_line.size() && IsWordChar(m_line[m_at]))
                    ++m_at;
                token.kind = TokenKind::Word;
                token.text = m_line.substr(start, m_at - start);
            } else {
                error = "unexpected character '" + std::string(1, ch) + "'";
                return false;
            }
            tokens.push_back(std::move(token));
        }
    }

private:
    bool ReadText(Token& token, std::string& error)
    {
        // Collects the raw bytes between the quotes, so UTF-8 text passes through unchanged for
        // the later GBK conversion.
        token.kind = TokenKind::Text;
        ++m_at;
        while (m_at < m_line.size() && m_line[m_at] != '"') {
            char ch = m_line[m_at++];
            if (ch != '\\') {
                token.text += ch;
                continue;
            }
            // A backslash as the last character on the line reads '\0' and falls through to the
            // unknown-escape error.
            char next = m_at < m_line.size() ? m_line[m_at++] : '\0';
            switch (next) {
            case '"':
            case '\\':
                token.text += next;
                break;
            case 'n':
                token.text += '\n';
                break;
            case 't':
                token.text += '\t';
                break;
            default:
                error = "unknown escape in a text (use \\\" \\\\ \\n or \\t)";
                return false;
            }
        }
        // The loop stopped at the end of the line rather than at a quote, so the text has no
        // closing quote.
        if (m_at == m_line.size()) {
            error = "a text is not closed with \"";
            return false;
        }
        ++m_at;
        return true;
    }

    bool ReadNumber(Token& token, std::string& error)
    {
        token.kind = TokenKind::Number;
        bool negative = m_line[m_at] == '-';
        if (negative)
            ++m_at;
        int base = 10;
        // The prefix is recognized only right after the optional sign, so "-0x10" reads as -16.
        if (m_line.substr(m_at, 2) == "0x" || m_line.substr(m_at, 2) == "0X") {
            base = 16;
            m_at += 2;
        }
        size_t end = m_at;
        // All word characters are taken, not just digits, so "12ab" makes from_chars stop early
        // and is reported as malformed instead of splitting into two tokens.
        while (end < m_line.size() && IsWordChar(m_line[end]))
            ++end;
        std::uint64_t value = 0;
        auto [stop, failure] = std::from_chars(m_line.data() + m_at, m_line.data() + end, value, base);
        if (end == m_at || stop != m_line.data() + end || failure == std::errc::invalid_argument) {
            error = "malformed number";
            return false;
        }
        // Example: 0xFFFFFFFF is accepted as 4294967295, while 0x100000000 fails. A negative
        // number has the same limit on its magnitude, and further range checks are left to
        // FieldReader.
        if (failure == std::errc::result_out_of_range || value > 0xFFFFFFFFu) {
            error = "number too large";
            return false;
        }
        m_at = end;
        // long long holds every accepted magnitude, so negating it cannot overflow.
        token.number = negative ? -static_cast<long long>(value) : static_cast<long long>(value);
        return true;
    }

    std::string_view m_line;
    size_t m_at = 0;
};

// Reads one statement's tokens into `Values`.
class FieldReader {
public:
    // Keeps a reference to the caller's error string, which is written on the first failure only.
    FieldReader(const std::vector<Token>& tokens, std::string& error)
        : m_tokens(tokens)
        , m_error(error)
    {
    }

    // Starts after the keyword; `values.style` holds the item kind's bits.
    bool Read(const StatementKind& kind, Values& values)
    {
        // Fields are separated by commas. Once the required count is reached, an end of line
        // before the next comma ends the statement successfully. Example: "EDITTEXT 100, 7, 7, 50,
        // 14" stops after 5 fields, keeping the kind's default style and an ex-style of 0. A
        // trailing comma still demands another field.
        for (size_t i = 0; i < kind.fields.size(); ++i) {
            if (i > 0) {
                if (Peek().kind == TokenKind::End && i >= kind.required)
                    return true;
                if (!Expect(TokenKind::Comma, "a comma"))
                    return false;
                ++m_at;
            }
            if (!ReadField(kind.fields[i], values))
                return false;
        }
        // Tokens left after the last possible field fail the statement, and so does anything after
        // BEGIN or END.
        if (Peek().kind != TokenKind::End) {
            m_error = kind.fields.empty() ? std::string("nothing may follow it on its line")
                                          : "it takes " + std::to_string(kind.fields.size()) + " fields at most";
            return false;
        }
        return true;
    }

private:
    // Past the last token it returns a static End token, so callers can peek without a bounds
    // check.
    const Token& Peek() const
    {
        static const Token end;
        return m_at < m_tokens.size() ? m_tokens[m_at] : end;
    }

    bool Expect(TokenKind kind, const char* what)
    {
        if (Peek().kind != kind) {
            m_error = std::string("expected ") + what;
            return false;
        }
        return true;
    }

    // The token is consumed before the range check, and both bounds are inclusive.
    bool ReadNumber(long long low, long long high, const char* what, long long& value)
    {
        if (!Expect(TokenKind::Number, what))
            return false;
        value = m_tokens[m_at++].number;
        if (value < low || value > high) {
            m_error = std::string(what) + " out of range (" + std::to_string(low) + " to " + std::to_string(high) + ")";
            return false;
        }
        return true;
    }

    // Converts the text token's UTF-8 bytes to GBK; on failure the message comes from
    // DescribeGbkTextStatus.
    bool ReadGbk(std::string& bytes)
    {
        if (!Expect(TokenKind::Text, "a quoted text"))
            return false;
        GbkText converted = ToGbkText(m_tokens[m_at++].text);
        if (!converted) {
            m_error = DescribeGbkTextStatus(converted.status);
            return false;
        }
        bytes = std::move(converted.bytes);
        return true;
    }

    // Only the words IDOK and IDCANCEL are accepted; a numeric id may range from -1 to 0xFFFF.
    bool ReadId(int& id)
    {
        if (Peek().kind == TokenKind::Word) {
            const std::string& word = m_tokens[m_at].text;
            if (word != "IDOK" && word != "IDCANCEL") {
                m_error = "unknown id " + word + " (ids are numbers, IDOK or IDCANCEL)";
                return false;
            }
            id = word == "IDOK" ? IDOK : IDCANCEL;
            ++m_at;
            return true;
        }
        long long value = 0;
        if (!ReadNumber(-1, 0xFFFF, "an id", value))
            return false;
        id = static_cast<int>(value);
        return true;
    }

    // Applies names or numbers joined by |, left to right onto the starting bits. A term preceded
    // by NOT clears its bits instead of setting them. Example: starting from 0, "0x10 | 0x3 | NOT
    // 0x1" gives 0x10, then 0x13, then 0x12. Numbers must lie in 0 to 0xFFFFFFFF, so negative
    // values are rejected.
    bool ReadStyle(StyleField field, DWORD& style)
    {
        while (true) {
            bool clear = Peek().kind == TokenKind::Word && Peek().text == "NOT";
            if (clear)
                ++m_at;
            DWORD bits = 0;
            if (Peek().kind == TokenKind::Word) {
                std::optional<DWORD> value = StyleValue(Peek().text, field);
                if (!value) {
                    m_error = "unknown " + std::string(field == StyleField::ExStyle ? "ex-style" : "style") + " name "
                        + Peek().text;
                    return false;
                }
                bits = *value;
                ++m_at;
            } else {
                long long value = 0;
                if (!ReadNumber(0, 0xFFFFFFFFLL, "a style name or number", value))
                    return false;
                bits = static_cast<DWORD>(value);
            }
            style = clear ? style & ~bits : style | bits;
            if (Peek().kind != TokenKind::Bar)
                return true;
            ++m_at;
        }
    }

    bool ReadField(Field field, Values& values)
    {
        long long number = 0;
        switch (field) {
        case Field::Text:
            return ReadGbk(values.text);
        case Field::Icon:
            if (Peek().kind == TokenKind::Text)
                return ReadGbk(values.text);
            // A numeric icon becomes "#<number>", the same key form FindResourceA builds for an
            // integer resource name.
            if (!ReadNumber(1, 0xFFFF, "an icon number or quoted name", number))
                return false;
            values.text = "#" + std::to_string(number);
            return true;
        case Field::Id:
            return ReadId(values.id);
        case Field::ClassName:
            if (!Expect(TokenKind::Text, "a quoted class name"))
                return false;
            values.className = m_tokens[m_at++].text;
            // An empty quoted class is rejected here, since the item would otherwise get an empty
            // window class.
            if (values.className.empty()) {
                m_error = "the class name is empty";
                return false;
            }
            return true;
        case Field::Position:
        case Field::Size:
            // Sizes range from 0 to 32767 and positions from -32768 to 32767, so either fits in a
            // short.
            if (!ReadNumber(field == Field::Size ? 0 : -32768, 32767, field == Field::Size ? "a size" : "a position",
                    number))
                return false;
            values.place[values.placed++] = static_cast<short>(number);
            return true;
        case Field::Style:
            return ReadStyle(StyleField::Style, values.style);
        case Field::ExStyle:
            return ReadStyle(StyleField::ExStyle, values.exStyle);
        case Field::Points:
            // The point size must lie between 1 and 72 inclusive.
            if (!ReadNumber(1, 72, "a point size", number))
                return false;
            values.points = static_cast<int>(number);
            return true;
        }
        // Reached only for a value outside the enumerators, and then reports failure.
        return false;
    }

    const std::vector<Token>& m_tokens;
    std::string& m_error;
    size_t m_at = 1;
};

// Returns null when the first token is not a word or matches no keyword; the caller tells these
// two cases apart for its message.
const StatementKind* FindStatement(const std::vector<Token>& tokens)
{
    if (tokens.empty() || tokens[0].kind != TokenKind::Word)
        return nullptr;
    for (const StatementKind& kind : kStatements) {
        if (kind.keyword == tokens[0].text)
            return &kind;
    }
    return nullptr;
}

// Builds the template statement by statement, checking their order.
class ScriptBuilder {
public:
    explicit ScriptBuilder(DialogScript& script)
        : m_script(script)
    {
    }

    // The checks run in this order: Done, Start, duplicates, then placement. A header statement
    // repeated between BEGIN and END is therefore reported as given twice rather than misplaced. A
    // second DIALOGEX or BEGIN is also caught as a duplicate.
    bool Apply(const StatementKind& kind, Values& values, int line)
    {
        DialogTemplate& dialog = m_script.dialog;
        if (m_phase == Phase::Done)
            return Fail(line, "nothing may follow END");
        if (m_phase == Phase::Start && kind.statement != Statement::Dialog)
            return Fail(line, "a template starts with DIALOGEX");
        if (kind.statement != Statement::Item && kind.statement != Statement::End) {
            size_t index = static_cast<size_t>(kind.statement);
            // m_seen holds line numbers, which count from 1, so any nonzero entry means the
            // statement was seen.
            if (m_seen[index])
                return Fail(line, std::string(kind.keyword) + " is given twice");
            m_seen[index] = line;
        }
        if (m_phase == Phase::Items && kind.statement != Statement::Item && kind.statement != Statement::End)
            return Fail(line, std::string(kind.keyword) + " belongs before BEGIN");
        // In Start only DIALOGEX gets this far; in Header, items and END must wait for BEGIN.
        if (m_phase == Phase::Header && (kind.statement == Statement::Item || kind.statement == Statement::End))
            return Fail(line, std::string(kind.keyword) + " belongs between BEGIN and END");
        switch (kind.statement) {
        case Statement::Dialog:
            // `place` holds x, y, cx and cy in the order the four fields were read.
            dialog.x = values.place[0];
            dialog.y = values.place[1];
            dialog.cx = values.place[2];
            dialog.cy = values.place[3];
            m_phase = Phase::Header;
            return true;
        case Statement::Style:
            dialog.style = values.style;
            return true;
        case Statement::ExStyle:
            dialog.exStyle = values.exStyle;
            return true;
        case Statement::Caption:
            dialog.caption = std::move(values.text);
            return true;
        case Statement::Font:
            dialog.fontPointSize = values.points;
            dialog.fontFace = std::move(values.text);
            // An empty quoted face passes the field reader but is rejected here.
            if (dialog.fontFace.empty())
                return Fail(line, "the font face is empty");
            return true;
        case Statement::Begin:
            m_phase = Phase::Items;
            return true;
        case Statement::End:
            m_phase = Phase::Done;
            return true;
        case Statement::Item:
            // MakeItem moves the text and class name out of `values`, which the caller discards
            // after this call.
            dialog.items.push_back(MakeItem(kind, values));
            return true;
        }
        return false;
    }

    // Checks what only the whole template shows.
    bool Finish(int lastLine)
    {
        DialogTemplate& dialog = m_script.dialog;
        if (m_phase == Phase::Start)
            return Fail(lastLine, "a template starts with DIALOGEX");
        if (m_phase != Phase::Done)
            return Fail(lastLine, m_phase == Phase::Header ? "the template has no BEGIN" : "the template ends without END");
        if (m_seen[static_cast<size_t>(Statement::Font)])
            dialog.style |= DS_SETFONT;
        else if (dialog.style & DS_SETFONT)
            return Fail(m_seen[static_cast<size_t>(Statement::Style)], "DS_SETFONT needs a FONT statement");
        return true;
    }

    // Public so that ParseDialogScript can report tokenizer and field errors through the same
    // fields. It always returns false, so callers can return its result directly.
    bool Fail(int line, std::string message)
    {
        m_script.line = line;
        m_script.error = std::move(message);
        return false;
    }

private:
    enum class Phase {
        Start,
        Header,
        Items,
        Done,
    };

    // A kind with a fixed class uses that class; CONTROL, whose class is empty, takes the quoted
    // class from `values`.
    static DialogItemTemplate MakeItem(const StatementKind& kind, Values& values)
    {
        DialogItemTemplate item;
        item.className = kind.className.empty() ? std::move(values.className) : std::string(kind.className);
        item.id = values.id;
        item.style = values.style;
        item.exStyle = values.exStyle;
        item.x = values.place[0];
        item.y = values.place[1];
        item.cx = values.place[2];
        item.cy = values.place[3];
        item.text = std::move(values.text);
        return item;
    }

    DialogScript& m_script;
    Phase m_phase = Phase::Start;
    // The line of each header statement, 0 while not seen.
    std::array<int, static_cast<size_t>(Statement::Item)> m_seen {};
};

} // namespace

DialogScript ParseDialogScript(std::string_view text)
{
    DialogScript script;
    ScriptBuilder builder(script);
    // A leading UTF-8 byte-order mark is dropped so that the first keyword reads as a word.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    int line = 0;
    while (!text.empty()) {
        ++line;
        // With no newline left, `end` is npos, so substr takes the rest and the whole remainder is
        // consumed. Example: "A\r\nB\n" gives lines "A" and "B", and the final newline adds no
        // empty line.
        size_t end = text.find('\n');
        std::string_view content = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!content.empty() && content.back() == '\r')
            content.remove_suffix(1);
        std::vector<Token> tokens;
        std::string error;
        if (!LineReader(content).Tokenize(tokens, error)) {
            builder.Fail(line, std::move(error));
            return script;
        }
        // Blank and comment-only lines are skipped, but they still count toward line numbers.
        if (tokens.empty())
            continue;
        const StatementKind* kind = FindStatement(tokens);
        if (!kind) {
            builder.Fail(line, tokens[0].kind == TokenKind::Word ? "unknown statement " + tokens[0].text
                                                                  : std::string("a line starts with a statement name"));
            return script;
        }
        Values values;
        values.style = kind->style;
        // Field errors are prefixed with the keyword, as in "PUSHBUTTON: expected a comma".
        if (!FieldReader(tokens, error).Read(*kind, values)) {
            builder.Fail(line, std::string(kind->keyword) + ": " + error);
            return script;
        }
        // Apply has already recorded its own error and line through Fail.
        if (!builder.Apply(*kind, values, line))
            return script;
    }
    builder.Finish(std::max(line, 1));
    return script;
}

} // namespace platform::resources::compiler
