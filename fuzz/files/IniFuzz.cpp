// Profile files come from outside programs and servers: parsing must keep
// every byte, and edits must never produce a file that reads differently
// from what was written.
#include "platform/files/IniDocument.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    platform::IniDocument document = platform::IniDocument::Parse(bytes);
    if (document.Serialize() != bytes)
        std::abort();
    document.SetValue("s", "k", "v");
    platform::IniDocument reread = platform::IniDocument::Parse(document.Serialize());
    if (reread.Value("S", "K") != "v")
        std::abort();
    reread.ReplaceSection("s", { "a=1" });
    reread.DeleteKey("s", "a");
    reread.DeleteSection("s");
    (void)reread.SectionLines("s");
    return 0;
}
