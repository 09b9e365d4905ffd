// Entry files ("Tamlor.txt") come from the server. Whatever they hold, a
// tool's paths stay inside the module folder: its program (unless an
// archive tool names the user's own install folder through the registry),
// its unpack folder, its package and its icon; an entry that would leave is
// refused, and every path helper takes any text.

#include "platform/files/PathMapping.h"
#include "tests/support/files/TempFolder.h"
#include "toolpanel/ToolCatalogue.h"
#include "toolpanel/ToolEntryFile.h"
#include "toolpanel/ToolPaths.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int32_t kTool = 7;

bool InsideFolder(const CString& path, const CString& folder)
{
    return path.Left(folder.GetLength()) == folder && toolpanel::IsContainedRelativePath(path.Mid(folder.GetLength()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static const testsupport::TempFolder module;
    static const bool made = std::filesystem::create_directories(module.Native("traviktools/nimbetskin/7"));
    (void)made;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(module.Native("traviktools/nimbetskin/7/Tamlor.txt"), std::ios::binary | std::ios::trunc) << bytes;

    const CString moduleFolder(module.System());
    toolpanel::ToolCatalogue catalogue(moduleFolder);
    // The registry names a folder of the entry's own choosing.
    catalogue.SetRegistryReader([](const CString& spec) { return spec.Right(12); });
    catalogue.InsertTool(toolpanel::ToolRecord { .ToolId = kTool });
    if (toolpanel::ReadToolInfo(catalogue, kTool) == 1) {
        const toolpanel::ToolRecord record = *catalogue.GetTool(kTool);
        const CString entryFolder = toolpanel::EntryFolder(moduleFolder, kTool);
        if (!record.IconPath.IsEmpty()) {
            const CString icon = record.IconPath.Mid(entryFolder.GetLength());
            if (record.IconPath.Left(entryFolder.GetLength()) != entryFolder || icon.FindOneOf("\\/") >= 0 || icon == "."
                || icon == "..")
                std::abort();
        }
        const bool archive = (record.Flag & toolpanel::ToolFlag::ArchiveTool) != 0;
        if (!archive && !InsideFolder(record.ExePath, moduleFolder))
            std::abort();
        if (archive && !InsideFolder(record.DeCompressionPath, moduleFolder))
            std::abort();
        if (!archive && !(record.Flag & toolpanel::ToolFlag::FlashGame) && !InsideFolder(record.PackagePath, moduleFolder))
            std::abort();
        (void)toolpanel::LocateInstalledTool(catalogue, kTool);
    }
    (void)toolpanel::IsEntryStale(catalogue, kTool);

    const CString text(bytes);
    const CString icon = toolpanel::PlainIconFileName(text);
    if (icon.FindOneOf("\\/") >= 0 || icon == "." || icon == "..")
        std::abort();
    (void)toolpanel::IsContainedRelativePath(text);
    (void)toolpanel::FindInstalledFile(catalogue, text, "run.exe");
    (void)toolpanel::FindUninstaller(catalogue, text);
    return 0;
}
