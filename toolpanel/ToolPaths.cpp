/*
 * Builds a tool's entry folder and file paths under the module folder and checks names taken from
 * server data. Components splits on "\" and "/" but steps over double-byte GBK characters, and
 * both PlainIconFileName and IsContainedRelativePath judge names by its result.
 */
#include "toolpanel/ToolPaths.h"

#include "platform/base/GbkText.h"

#include <string_view>
#include <vector>

namespace toolpanel {

namespace {

bool IsSeparator(char ch)
{
    return ch == '\\' || ch == '/';
}

// The components between separators; a trail byte that equals "\" belongs
// to its double-byte character and separates nothing.
std::vector<std::string_view> Components(std::string_view path)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    size_t i = 0;
    while (i < path.size()) {
        // A two-byte character is skipped whole, so a trail byte equal to "\" never splits the
        // path.
        if (platform::GbkCharLength(path, i) == 2) {
            i += 2;
            continue;
        }
        if (IsSeparator(path[i])) {
            parts.push_back(path.substr(start, i - start));
            start = i + 1;
        }
        ++i;
    }
    // The last component is pushed even when empty, so back() is always valid: "a\" gives "a" and
    // "".
    parts.push_back(path.substr(start));
    return parts;
}

bool IsDotName(std::string_view name)
{
    return name == "." || name == "..";
}

} // namespace

CString JoinPath(const CString& folder, const CString& file)
{
    if (folder.IsEmpty() || IsSeparator(folder[folder.GetLength() - 1]))
        return folder + file;
    return folder + "\\" + file;
}

CString EntryFolder(const CString& moduleFolder, int32_t toolId)
{
    CString folder;
    folder.Format("%straviktools\\nimbetskin\\%d\\", moduleFolder.GetString(), toolId);
    return folder;
}

CString EntryFilePath(const CString& moduleFolder, int32_t toolId)
{
    return EntryFolder(moduleFolder, toolId) + "Tamlor.txt";
}

CString PlainIconFileName(const CString& normalPicture)
{
    CString name = normalPicture;
    name.TrimLeft(' ');
    name.Replace("_icon", "");
    // Only the last component stays: " skins\x_icon.png" becomes "x.png".
    std::string_view last = Components(name.view()).back();
    if (IsDotName(last))
        return CString();
    return CString(last);
}

bool IsContainedRelativePath(const CString& relative)
{
    if (relative.IsEmpty())
        return true;
    std::vector<std::string_view> parts = Components(relative.view());
    // Only one trailing separator is forgiven: "a\b\" passes, "a\\" keeps an empty component and
    // fails.
    if (parts.size() > 1 && parts.back().empty())
        parts.pop_back();
    for (std::string_view part : parts) {
        // An empty first component means an absolute path: "\x" splits into "" and "x".
        if (part.empty() || IsDotName(part))
            return false;
    }
    // "C:" and the like name a drive, not a folder of the module folder.
    return parts.front().find(':') == std::string_view::npos;
}

} // namespace toolpanel
