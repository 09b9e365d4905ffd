/*
 * Removes a catalogue tool's downloaded package file, the folder it lies in and its entry folder.
 * Paths are compared as normalised strings from Comparable, using the strict containment test
 * Lies, against one snapshot of the catalogue taken per call. The package file and its folder are
 * kept whenever another tool names the same package. The entry folder is deleted for every tool
 * that is found with a non-negative id.
 */
#include "toolpanel/install/ToolFileDeletion.h"

#include "net/helpers/AppFolder.h"
#include "net/helpers/DeleteFolder.h"
#include "platform/files/FileApi.h"
#include "toolpanel/ToolCatalogue.h"
#include "toolpanel/ToolPaths.h"

#include <string>

namespace toolpanel {

namespace {

// A path with "\" for every separator and without trailing ones, for
// comparisons.
std::string Comparable(const CString& path)
{
    std::string text(path.view());
    for (char& ch : text) {
        if (ch == '/')
            ch = '\\';
    }
    while (!text.empty() && text.back() == '\\')
        text.pop_back();
    return text;
}

bool Lies(const std::string& path, const std::string& folder)
{
    // Strict containment, compared byte for byte: with folder "C:\m", "C:\m\a" lies in it, while
    // "C:\m" and "C:\mx" do not.
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '\\';
}

bool MayDeletePackageFolder(const ToolCatalogue& catalogue, const ToolMap& tools, int32_t id, const std::string& folder)
{
    const std::string module = Comparable(catalogue.ModuleFolder());
    if (!Lies(folder, module) || folder == module + "\\traviktools" || folder == module + "\\traviktools\\FlashGame")
        return false;
    for (const auto& [otherId, record] : tools) {
        if (otherId == id)
            continue;
        for (const CString* path : { &record.PackagePath, &record.ExePath, &record.DeCompressionPath }) {
            if (!path->IsEmpty() && Lies(Comparable(*path), folder))
                return false;
        }
    }
    return true;
}

} // namespace

void DeleteToolFolders(const ToolCatalogue& catalogue, int32_t id)
{
    const std::optional<ToolRecord> tool = catalogue.GetTool(id);
    if (!tool || id < 0)
        return;
    const ToolMap tools = catalogue.Snapshot();
    // Only a shared-install tool that is not the last of its group keeps its package file and
    // folder.
    const bool keepsPackage = (tool->Flag & ToolFlag::SharedInstall) && !catalogue.IsLastSharedPackageTool();
    if (!keepsPackage && !tool->PackagePath.IsEmpty()) {
        const std::string package = Comparable(tool->PackagePath);
        bool shared = false;
        // Any other tool whose package path, once normalised, equals this one counts as sharing
        // it.
        for (const auto& [otherId, record] : tools)
            shared = shared || (otherId != id && Comparable(record.PackagePath) == package);
        if (!shared && Lies(package, Comparable(catalogue.ModuleFolder()))) {
            DeleteFile(tool->PackagePath);
            // The package's ".down" companion file is deleted along with it.
            DeleteFile(tool->PackagePath + ".down");
        }
        const std::string folder = Comparable(GetFolderPart(tool->PackagePath));
        if (!shared && MayDeletePackageFolder(catalogue, tools, id, folder))
            DeleteFolder(GetFolderPart(tool->PackagePath));
    }
    DeleteFolder(EntryFolder(catalogue.ModuleFolder(), id));
}

} // namespace toolpanel
