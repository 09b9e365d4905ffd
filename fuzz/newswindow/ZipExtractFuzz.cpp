// Staged archives from the server: whatever the bytes, extraction stays
// inside its target folder, creates no link, and leaves no file under a
// partial name.

#include "newswindow/ZipExtractor.h"
#include "platform/files/PathMapping.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const fs::path& WorkFolder()
{
    // The folder is made once per process and named with the process id. The heap-held path is
    // never destroyed, so it stays valid for the exit handler.
    static const fs::path* folder = [] {
        // When /dev/shm exists, the repeated archive writes stay in memory.
        fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        auto* made = new fs::path(base / ("travik-zip-fuzz-" + std::to_string(getpid())));
        fs::create_directories(*made);
        std::atexit([] { std::error_code ignored; fs::remove_all(WorkFolder(), ignored); });
        return made;
    }();
    return *folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fs::path work = WorkFolder();
    const fs::path target = work / "target";
    // Each run starts from an empty target, so anything found later came from this archive.
    fs::remove_all(target);
    fs::create_directories(target);
    {
        std::ofstream archive(work / "input.zip", std::ios::binary | std::ios::trunc);
        archive.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // The result is ignored, because any bytes may fail to extract; only the folders' state
    // afterwards is checked.
    ExtractZipToFolder(platform::SystemPath((work / "input.zip").string()), platform::SystemPath(target.string()));

    // Any entry besides the target and the archive means something was written outside the target.
    for (const fs::directory_entry& entry : fs::directory_iterator(work)) {
        if (entry.path() != target && entry.path() != work / "input.zip")
            std::abort();
    }
    // The walk goes through every level under the target, so a link or a leftover partial name at
    // any depth aborts.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(target)) {
        if (entry.is_symlink() || entry.path().string().ends_with(".~unzip"))
            std::abort();
    }
    return 0;
}
