/*
 * Implements the module-folder fixture: a folder whose name holds Chinese text inside a temporary
 * folder. Native paths with "/" serve the test's own file access, while m_folder gives the same
 * folder in the system's form for the code under test. The writers convert UTF-8 to GBK where
 * asked and create parent folders first. The readers return raw bytes or their UTF-8 form.
 */
#include "tests/toolpanel/ModuleFolderFixture.h"

#include "platform/base/CodePage.h"
#include "platform/files/PathMapping.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace toolpanel::testing {

ModuleFolderFixture::ModuleFolderFixture()
{
    // The trailing "/" lets Native append relative names directly.
    m_native = m_scratch.Root() + "/模块 folder/";
    std::filesystem::create_directories(m_native);
    m_folder = platform::SystemPath(m_native);
}

std::string ModuleFolderFixture::Native(const std::string& relative) const
{
    return m_native + relative;
}

void ModuleFolderFixture::WriteGbk(const std::string& relative, const std::string& utf8Text) const
{
    WriteBytes(relative, platform::Utf8ToGbk(utf8Text));
}

void ModuleFolderFixture::WriteBytes(const std::string& relative, const std::string& bytes) const
{
    std::filesystem::path path(Native(relative));
    std::filesystem::create_directories(path.parent_path());
    // trunc drops any earlier content, so a second write leaves only the new bytes.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ModuleFolderFixture::ReadBytes(const std::string& relative) const
{
    // A missing file leaves the stream unopened, and the read gives an empty string.
    std::ifstream in(Native(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ModuleFolderFixture::ReadUtf8(const std::string& relative) const
{
    return platform::GbkToUtf8(ReadBytes(relative));
}

bool ModuleFolderFixture::Exists(const std::string& relative) const
{
    return std::filesystem::exists(Native(relative));
}

void ModuleFolderFixture::WriteEntry(int toolId, const std::string& utf8Keys, const std::string& icon) const
{
    std::string folder = "traviktools/nimbetskin/" + std::to_string(toolId) + "/";
    // Only the section header's line end is fixed as CR LF; the keys keep whatever line ends the
    // caller wrote.
    WriteGbk(folder + "Tamlor.txt", "[ToolInfo]\r\n" + utf8Keys);
    if (!icon.empty())
        WriteBytes(folder + icon, "\x89PNG");
}

CString Gbk(const std::string& utf8)
{
    return CString(platform::Utf8ToGbk(utf8));
}

} // namespace toolpanel::testing
