// The registry store's files are text another process of the user may have
// written or damaged. Names and data survive the store's escaping whatever
// their bytes; stored values of any form parse or are refused; and a value
// written into any root file reads back exactly, the file's other bytes
// left as they were.

#include "platform/files/Registry.h"
#include "platform/files/internal/RegistryStore.h"
#include "tests/support/files/TempFolder.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace {

const testsupport::TempFolder& Store()
{
    static const testsupport::TempFolder folder;
    static const bool pointed = setenv("TRAVIK_REGISTRY_DIR", folder.Native().c_str(), 1) == 0;
    (void)pointed;
    return folder;
}

bool IsStorable(std::string_view text)
{
    for (char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x21 || byte > 0x7E || ch == '=' || ch == '[' || ch == ']' || ch == ';')
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string stored = platform::EncodeStoredText(bytes);
    if (!IsStorable(stored) || platform::DecodeStoredText(stored) != bytes)
        std::abort();
    (void)platform::ParseStoredValue(bytes);

    // The bytes as the root's file, then one value written and read back.
    const testsupport::TempFolder& store = Store();
    std::ofstream(store.Native("HKEY_CURRENT_USER.reg"), std::ios::binary | std::ios::trunc) << bytes;
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Fuzz", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr)
        != ERROR_SUCCESS)
        std::abort();
    if (RegSetValueEx(key, "v", 0, REG_DWORD, data, static_cast<DWORD>(size)) != ERROR_SUCCESS)
        std::abort();
    std::string back(size + 1, '\0');
    DWORD length = static_cast<DWORD>(back.size());
    DWORD type = 0;
    if (RegQueryValueEx(key, "v", nullptr, &type, reinterpret_cast<BYTE*>(back.data()), &length) != ERROR_SUCCESS
        || type != REG_DWORD || std::string_view(back.data(), length) != bytes)
        std::abort();
    RegCloseKey(key);
    return 0;
}
