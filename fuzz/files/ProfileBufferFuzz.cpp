// The profile functions copy values and sections of files that come from
// servers and other programs into the callers' fixed buffers. Whatever the
// file and the buffer size, the copy is a terminated prefix (a 0 byte in
// the file is copied as it stands) that ends on a character boundary, and a section list that does not fit ends in two zero
// bytes. The first input byte is the buffer size, the rest the file.

#include "platform/base/CString.h"
#include "platform/files/ProfileApi.h"
#include "tests/support/files/TempFolder.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static const testsupport::TempFolder folder;
    if (size == 0)
        return 0;
    const DWORD bufferSize = data[0];
    std::ofstream(folder.Native("p.ini"), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    const std::string file = folder.System("p.ini");

    std::vector<char> whole(size + 16, 'X');
    const DWORD fullLength = GetPrivateProfileString("s", "k", "default", whole.data(), static_cast<DWORD>(whole.size()), file.c_str());
    const std::string_view full(whole.data(), fullLength);
    std::vector<char> buffer(bufferSize + 1, 'X');
    const DWORD length = GetPrivateProfileString("s", "k", "default", buffer.data(), bufferSize, file.c_str());
    if (bufferSize == 0) {
        if (length != 0 || buffer[0] != 'X')
            std::abort();
    } else if (length >= bufferSize || buffer[length] != '\0'
        || full.substr(0, length) != std::string_view(buffer.data(), length) || !IsCharBoundary(full, length)
        || (full.size() < bufferSize && length != full.size()))
        std::abort();

    std::vector<char> wholeSection(size + 16, 'X');
    const DWORD listLength = GetPrivateProfileSection("s", wholeSection.data(), static_cast<DWORD>(wholeSection.size()), file.c_str());
    std::vector<char> section(bufferSize + 1, 'X');
    const DWORD cut = GetPrivateProfileSection("s", section.data(), bufferSize, file.c_str());
    if (bufferSize >= 2) {
        const bool fits = listLength + 1 <= bufferSize;
        if (fits ? cut != listLength : (cut != bufferSize - 2 || section[bufferSize - 1] != '\0'))
            std::abort();
        if (section[cut] != '\0' || std::memcmp(section.data(), wholeSection.data(), cut) != 0)
            std::abort();
    }
    (void)GetPrivateProfileInt("s", "k", 7, file.c_str());
    return 0;
}
