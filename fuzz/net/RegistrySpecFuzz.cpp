// Registry value paths come from the server's entry files ("HKEY_...\<key
// path>&<value name>|..."): one that parses splits into pieces that give
// the text back, and reading what it names, or a full value path, never
// fails on any text. The registry is a private empty folder.

#include "net/helpers/RegistryValue.h"
#include "platform/files/Registry.h"
#include "tests/support/files/TempFolder.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Removed with the process's static objects at exit.
void UsePrivateRegistry()
{
    static const testsupport::TempFolder folder;
    static const bool pointed = setenv("TRAVIK_REGISTRY_DIR", folder.Native().c_str(), 1) == 0;
    (void)pointed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    UsePrivateRegistry();
    const CString spec(std::string(reinterpret_cast<const char*>(data), size));
    HKEY root = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x12345));
    CString keyPath("unset");
    CString valueName("unset");
    if (ParseRegistrySpec(spec, root, keyPath, valueName)) {
        const int slash = spec.Find('\\');
        const CString tail = spec.Mid(slash + 1 + keyPath.GetLength() + 1);
        if (spec.Left(slash) + "\\" + keyPath + "&" + tail != spec || valueName.Find('|') >= 0)
            std::abort();
        if (!valueName.IsEmpty() && tail.Left(valueName.GetLength()) != valueName)
            std::abort();
        if (!ReadRegistryString(HKEY_CURRENT_USER, keyPath, valueName).IsEmpty())
            std::abort();
    }
    CRegistryValue value(spec, "default", HKEY_CURRENT_USER);
    if (value.m_nFound != 0 || value.m_strText != "")
        std::abort();
    return 0;
}
