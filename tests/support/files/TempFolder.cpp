/*
 * TempFolder creates a unique folder with mkdtemp and removes it, with all its contents, on
 * destruction. Every file helper resolves paths through Native.
 */
#include "tests/support/files/TempFolder.h"

#include "platform/files/PathMapping.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>

namespace testsupport {

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "travik-test-XXXXXX").string();
    // mkdtemp replaces XXXXXX in place, so pattern then holds the created folder's path. On
    // failure the constructor throws.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_root = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing.
    std::filesystem::remove_all(m_root, ignored);
}

std::string TempFolder::Native(std::string_view relative) const
{
    // An empty relative path yields the root with a trailing "/".
    return relative.empty() ? m_root + "/" : m_root + "/" + std::string(relative);
}

std::string TempFolder::System(std::string_view relative) const
{
    return platform::SystemPath(Native(relative)).str();
}

void TempFolder::WriteFile(std::string_view relative, std::string_view bytes) const
{
    std::filesystem::path path(Native(relative));
    // Parent folders are created first, so nested relative paths can be written.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string TempFolder::ReadFile(std::string_view relative) const
{
    // A missing file gives an empty string.
    std::ifstream in(Native(relative), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool TempFolder::Exists(std::string_view relative) const
{
    std::error_code ignored;
    // symlink_status makes a dangling link count as existing.
    return std::filesystem::exists(std::filesystem::symlink_status(Native(relative), ignored));
}

} // namespace testsupport
