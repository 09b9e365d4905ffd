#pragma once

// The registry's storage: one file per predefined root in a per-user folder,
// shared by every process of the user. Internal to the files area; the
// platform's Reg* functions (Registry.h) are the interface.
//
// Layout: `<folder>/<ROOT NAME>.reg`, a profile-format text file whose
// sections are key paths ("SOFTWARE\Microsoft") and whose entries are
// "<value name>=<type>:<data>". Names and data are stored as ASCII: every
// byte outside "!".."~", the bytes "%", "=", "[", "]" and ";", and both bytes
// of a double-byte character are written as "%XX" (upper-case hex), so the
// file never depends on a code page and names still compare without regard
// to ASCII case. The default value has the empty name.
//
// The folder is $TRAVIK_REGISTRY_DIR, else $XDG_DATA_HOME/travik/registry,
// else ~/.local/share/travik/registry, read at every call (tests point the
// variable at their own folder); it is created with mode 0700.
// Writes lock the folder and replace the root's file atomically, so every
// call is atomic across threads and processes. Thread-safe.

#include "platform/base/WinTypes.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct RegistryValue {
    DWORD type = 0;
    std::string data;
};

// A key path split into its names (GBK), without empty names.
using RegistryPath = std::vector<std::string>;

RegistryPath SplitRegistryPath(std::string_view path);

// Names and data in the store's ASCII form ("%XX" escapes), and back; a "%"
// without two hex digits decodes as itself.
std::string EncodeStoredText(std::string_view bytes);
std::string DecodeStoredText(std::string_view text);
// A stored entry "<type>:<data>"; nothing without a ":".
std::optional<RegistryValue> ParseStoredValue(std::string_view stored);

class RegistryStore {
public:
    // `rootIndex` 0-6 in the order of the predefined handles.
    [[nodiscard]] static bool KeyExists(int rootIndex, const RegistryPath& key);
    [[nodiscard]] static std::optional<RegistryValue> QueryValue(int rootIndex, const RegistryPath& key, std::string_view name);
    // The following return ERROR_SUCCESS or an error code.
    // Creates the key and every missing parent; `created` tells whether the key was new.
    static DWORD CreateKey(int rootIndex, const RegistryPath& key, bool& created);
    // Creates the key when another process removed it meanwhile.
    static DWORD SetValue(int rootIndex, const RegistryPath& key, std::string_view name, const RegistryValue& value);
    static DWORD DeleteValue(int rootIndex, const RegistryPath& key, std::string_view name);
};

} // namespace platform
