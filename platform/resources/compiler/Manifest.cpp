#include "platform/resources/compiler/Manifest.h"

#include "platform/base/AsciiCase.h"
#include "platform/resources/compiler/DialogScript.h"
#include "platform/resources/compiler/GbkText.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

namespace platform::resources::compiler {

namespace {

bool IsNumber(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Integer ids of strings and dialogs are 16 bits, as on the platform.
std::optional<std::uint32_t> SixteenBitId(const std::string& text)
{
    // The length check keeps stoul away from long digit runs. "00012" gives 12, "000012" is
    // refused, and "65536" passes the length check but exceeds 0xFFFF.
    if (!IsNumber(text) || text.size() > 5 || std::stoul(text) > 0xFFFF)
        return std::nullopt;
    return static_cast<std::uint32_t>(std::stoul(text));
}

// The standard types are keywords in upper case; any other spelling is a
// custom type ("Bitmap" is not RT_BITMAP).
std::string TypeKey(const std::string& type)
{
    // A numeric type such as "10" becomes "#10". Any other spelling is upper-cased, so "Bitmap"
    // becomes the custom key "BITMAP", not "#2".
    if (type == "HTML")
        return "#23";
    if (type == "BITMAP")
        return "#2";
    if (type == "ICON")
        return "#14";
    return IsNumber(type) ? "#" + type : platform::AsciiUppered(type);
}

std::string Unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            char next = text[++i];
            out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(file)), {});
}

class ManifestReader {
public:
    ManifestReader(const std::filesystem::path& path, int depth)
        : m_path(path)
        , m_depth(depth)
    {
    }

    // m_line is incremented before ReadLine, so errors name 1-based lines. A trailing \r is
    // stripped so that CRLF manifests read the same as LF ones.
    Manifest Read()
    {
        std::ifstream input(m_path);
        if (!input)
            return Fail(m_path, 0, "cannot read the manifest");
        std::string line;
        while (std::getline(input, line)) {
            ++m_line;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!ReadLine(line))
                return std::move(m_manifest);
        }
        return std::move(m_manifest);
    }

private:
    // A line with no words, or whose first word starts with '#', is skipped. For INCLUDE, name and
    // rest are joined again with one space, so a file name containing a space still resolves.
    bool ReadLine(const std::string& line)
    {
        std::istringstream words(line);
        std::string type;
        std::string name;
        if (!(words >> type) || type[0] == '#')
            return true;
        if (!(words >> name))
            return Failed(m_path, m_line, "a resource needs a type, a name and a file or text");
        std::string rest;
        std::getline(words >> std::ws, rest);
        if (type == "INCLUDE")
            return Include(m_path.parent_path() / (rest.empty() ? name : name + " " + rest));
        if (type == "STRING")
            return AddString(name, rest);
        if (rest.empty())
            return Failed(m_path, m_line, "missing file");
        // The file is relative to this manifest's directory. It is added to inputs before a dialog
        // is parsed, so it is recorded even when the DIALOG line itself succeeds only later.
        std::filesystem::path file = m_path.parent_path() / rest;
        std::optional<std::string> bytes = ReadFile(file);
        if (!bytes)
            return Failed(m_path, m_line, "cannot read " + file.string());
        m_manifest.inputs.push_back(file);
        if (type == "DIALOG")
            return AddDialog(name, file, *bytes);
        // A decimal name becomes "#<name>"; any other name is upper-cased, so "logo" and "LOGO"
        // give the same key.
        m_manifest.resources.push_back({ TypeKey(type), IsNumber(name) ? "#" + name : platform::AsciiUppered(name), std::move(*bytes) });
        return true;
    }

    // Another manifest's resources, as if its lines stood here; its files
    // are relative to it.
    bool Include(const std::filesystem::path& file)
    {
        if (m_depth >= kMaxIncludeDepth)
            return Failed(m_path, m_line, "manifests include each other too deeply");
        // The nested reader has its own path and line counter, so its error already names the
        // included file and line. It is copied verbatim.
        Manifest included = ManifestReader(file, m_depth + 1).Read();
        if (!included) {
            m_manifest.error = std::move(included.error);
            return false;
        }
        // The included manifest is listed as an input along with every file it read.
        m_manifest.inputs.push_back(file);
        for (auto& input : included.inputs)
            m_manifest.inputs.push_back(std::move(input));
        for (auto& resource : included.resources)
            m_manifest.resources.push_back(std::move(resource));
        for (auto& string : included.strings)
            m_manifest.strings.push_back(std::move(string));
        // Dialog ids are checked against those already collected, and a clash names the INCLUDE
        // line. Resources and strings are appended without such a check.
        for (auto& dialog : included.dialogs) {
            if (HasDialog(dialog.id))
                return Failed(m_path, m_line, "dialog " + std::to_string(dialog.id) + " is given twice");
            m_manifest.dialogs.push_back(std::move(dialog));
        }
        return true;
    }

    bool HasDialog(std::uint32_t id) const
    {
        const auto& dialogs = m_manifest.dialogs;
        return std::any_of(dialogs.begin(), dialogs.end(), [id](const ManifestDialog& dialog) { return dialog.id == id; });
    }

    // String ids may be 0 to 65535. The text is unescaped before the GBK check, so an escape
    // cannot bring in a character GBK lacks without being refused.
    bool AddString(const std::string& name, const std::string& text)
    {
        std::optional<std::uint32_t> id = SixteenBitId(name);
        if (!id)
            return Failed(m_path, m_line, "string ids are numbers from 0 to 65535");
        GbkText gbk = ToGbkText(Unescape(text));
        if (!gbk)
            return Failed(m_path, m_line, DescribeGbkTextStatus(gbk.status));
        m_manifest.strings.push_back({ *id, std::move(gbk.bytes) });
        return true;
    }

    bool AddDialog(const std::string& name, const std::filesystem::path& file, const std::string& text)
    {
        std::optional<std::uint32_t> parsed = SixteenBitId(name);
        // Id 0 is refused for dialogs, unlike strings.
        if (!parsed || *parsed == 0)
            return Failed(m_path, m_line, "dialog ids are numbers from 1 to 65535");
        std::uint32_t id = *parsed;
        if (HasDialog(id))
            return Failed(m_path, m_line, "dialog " + name + " is given twice");
        DialogScript script = ParseDialogScript(text);
        // Script errors name the dialog file and the script's own line, not the manifest line.
        if (!script)
            return Failed(file, script.line, script.error);
        m_manifest.dialogs.push_back({ id, std::move(script.dialog) });
        return true;
    }

    bool Failed(const std::filesystem::path& file, int line, const std::string& message)
    {
        m_manifest.error = file.string() + ":" + std::to_string(line) + ": " + message;
        return false;
    }

    Manifest Fail(const std::filesystem::path& file, int line, const std::string& message)
    {
        Failed(file, line, message);
        return std::move(m_manifest);
    }

    // A manifest that includes itself ends here.
    static constexpr int kMaxIncludeDepth = 8;

    std::filesystem::path m_path;
    int m_depth = 0;
    // Lines read so far in m_path.
    int m_line = 0;
    Manifest m_manifest;
};

} // namespace

// Depth 0 is the top manifest. The absolute path makes every file path built from it absolute,
// which includes each entry of inputs.
Manifest ReadManifest(const std::filesystem::path& path)
{
    return ManifestReader(std::filesystem::absolute(path), 0).Read();
}

} // namespace platform::resources::compiler
