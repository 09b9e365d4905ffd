/*
 * Checks a path's syntax and classifies it: "//" allows one step, "/" allows any number, and no
 * leading slash gives a name path. The first step's name is kept whatever the outcome. A step is a
 * name with an optional bracket holding a positive number, "@attr", "@attr=value" or a name, and a
 * path may end with "/@attr".
 */
#include "xml/XmlPath.h"

#include "xml/internal/XmlTokenizer.h"

namespace {

class PathSyntax {
public:
    explicit PathSyntax(std::string_view path)
        : m_path(path)
    {
    }

    // True when the path from `pos` is a complete path of at most
    // `maxSteps` steps.
    bool Steps(size_t maxSteps)
    {
        for (size_t step = 0;; ++step) {
            // Fails on reaching the step limit before reading another step, so "//a/b" is invalid.
            if (step == maxSteps || !Name() || !OptionalBracket())
                return false;
            if (AtEnd())
                return true;
            // A trailing "/" fails at the next Name, which reads nothing.
            if (!Take('/'))
                return false;
            if (Take('@'))
                return Name() && AtEnd();
        }
    }

    std::string_view FirstName() const { return m_path.substr(m_firstStart, m_firstEnd - m_firstStart); }

private:
    bool AtEnd() const { return m_pos >= m_path.size(); }
    bool Peek(char ch) const { return m_pos < m_path.size() && m_path[m_pos] == ch; }
    bool Take(char ch)
    {
        if (!Peek(ch))
            return false;
        ++m_pos;
        return true;
    }

    bool Name()
    {
        size_t start = m_pos;
        while (m_pos < m_path.size() && std::string_view(" =/[]").find(m_path[m_pos]) == std::string_view::npos)
            m_pos += platform::GbkCharLength(m_path, m_pos);
        // Records the span of the first Name call even when it is empty.
        if (!m_haveFirst) {
            m_haveFirst = true;
            m_firstStart = start;
            m_firstEnd = m_pos;
        }
        return m_pos > start;
    }

    bool OptionalBracket()
    {
        if (!Take('['))
            return true;
        // A number must start with 1 to 9; "[0]" falls through and is read as a name.
        if (m_pos < m_path.size() && m_path[m_pos] >= '1' && m_path[m_pos] <= '9') {
            while (m_pos < m_path.size() && m_path[m_pos] >= '0' && m_path[m_pos] <= '9')
                ++m_pos;
        } else if (Take('@')) {
            if (!Name())
                return false;
            if (Take('=')) {
                if (Peek('"') || Peek('\'')) {
                    char quote = m_path[m_pos++];
                    size_t close = m_path.find(quote, m_pos);
                    if (close == std::string_view::npos)
                        return false;
                    m_pos = close + 1;
                } else {
                    // An unquoted value runs to the next "]", which then closes the bracket.
                    size_t close = m_path.find(']', m_pos);
                    if (close == std::string_view::npos)
                        return false;
                    m_pos = close;
                }
            }
        } else if (!Name()) {
            return false;
        }
        return Take(']');
    }

    std::string_view m_path;
    size_t m_pos = 0;
    bool m_haveFirst = false;
    size_t m_firstStart = 0;
    size_t m_firstEnd = 0;
};

} // namespace

XmlPath XmlPath::Parse(const char* path)
{
    XmlPath parsed;
    std::string_view text = path ? path : "";
    if (text.empty())
        return parsed;
    // For "//item" two slashes are skipped and one step is allowed, giving the class Anywhere with
    // the first step "item".
    size_t slashes = text.substr(0, 2) == "//" ? 2 : (text[0] == '/' ? 1 : 0);
    PathSyntax syntax(text.substr(slashes));
    bool valid = syntax.Steps(slashes == 2 ? 1 : static_cast<size_t>(-1));
    if (!valid)
        parsed.pathClass = XmlPathClass::Invalid;
    else if (slashes == 2)
        parsed.pathClass = XmlPathClass::Anywhere;
    else if (slashes == 1)
        parsed.pathClass = XmlPathClass::Absolute;
    else
        parsed.pathClass = XmlPathClass::Name;
    parsed.firstStep = syntax.FirstName();
    return parsed;
}
