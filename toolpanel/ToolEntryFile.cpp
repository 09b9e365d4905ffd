/*
 * Turns a tool's entry file (the ToolInfo section of an INI file) into its catalogue record, and
 * decides whether that file must be fetched again. ReadToolInfo parses the whole entry without the
 * catalogue lock and refuses it when its relative paths would leave the module folder. For an
 * archive tool, it resolves the program and uninstaller through the catalogue's registry reader.
 * It then copies everything in one UpdateTool and sets the initial state in a second. IsEntryStale
 * applies the same path check plus version and icon checks, and AddCatalogueTool uses it to decide
 * on a fetch.
 */
#include "toolpanel/ToolEntryFile.h"

#include "net/helpers/AppFolder.h"
#include "toolpanel/CatalogueFiles.h"
#include "toolpanel/ProfileText.h"
#include "toolpanel/ToolCatalogue.h"
#include "toolpanel/ToolPaths.h"

#include <utility>
#include <vector>

namespace toolpanel {

namespace {

constexpr const char* kSection = "ToolInfo";
// Longer values come back cut to 1023 bytes, since the read keeps at most one byte less than the
// buffer.
constexpr size_t kValueBuffer = 1024;
constexpr size_t kRegistryFormBuffer = 260;
constexpr size_t kIconNameBuffer = 256;

// The keys of an entry file as they are stored.
struct ToolEntry {
    int32_t GameId = 0;
    int32_t Flag = 0;
    int32_t Ver = 0;
    CString ToolName;
    CString ZoneName;
    CString NormalPicture;
    std::vector<CString> DownloadUrls;
    CString RunParam;
    ToolMessage Message;
    CString FileName;
    CString DownloadFileDir;
    CString Web;
    CString DeCompressionPath;
    FlashFrame Frame;
};

CString Text(const char* key, const CString& path)
{
    return ReadProfileText(kSection, key, path, kValueBuffer);
}

int32_t Number(const char* key, const CString& path)
{
    return ReadProfileInt(kSection, key, 0, path);
}

ToolEntry ReadEntry(const CString& path)
{
    // Missing keys read as 0 or empty, and DownloadUrls always gets three entries, empty where a
    // key is missing.
    ToolEntry entry;
    entry.GameId = Number("GameId", path);
    entry.Flag = Number("Flag", path);
    entry.Ver = Number("ver", path);
    entry.ToolName = Text("ToolName", path);
    entry.ZoneName = Text("ZoneName", path);
    entry.NormalPicture = Text("NormalPicture", path);
    entry.DownloadUrls = { Text("DownloadUrl1", path), Text("DownloadUrl2", path), Text("DownloadUrl3", path) };
    entry.RunParam = Text("RunParam", path);
    entry.Message.IsPopupMessageBox = Number("IsPopupMessageBox", path);
    // Message and frame keys are read only when their switch is set; otherwise those fields keep
    // their defaults.
    if (entry.Message.IsPopupMessageBox) {
        entry.Message.MessageTitle = Text("MessageTitle", path);
        entry.Message.MessageContext = Text("MessageContext", path);
        entry.Message.MessageBtn = Text("MessageBtn", path);
    }
    entry.FileName = Text("FileName", path);
    entry.DownloadFileDir = Text("DownloadFileDir", path);
    entry.Web = Text("web", path);
    entry.DeCompressionPath = Text("DeCompressionPath", path);
    if (entry.Flag & ToolFlag::FlashGame) {
        entry.Frame.FrameTitle = Text("FrameTitle", path);
        entry.Frame.FlashUrl = Text("FlashUrl", path);
        entry.Frame.ADUrl = Text("ADUrl", path);
        entry.Frame.FlashName = Text("FlashName", path);
        entry.Frame.FrameHeight = Number("FrameHeight", path);
        entry.Frame.FrameWidth = Number("FrameWidth", path);
    }
    return entry;
}

// The paths the record will join to the module folder stay inside it. An
// archive tool's `FileName` is a registry form, which names the user's own
// install folder and is not confined (a flash game still takes its folder).
bool HasContainedPaths(const ToolEntry& entry)
{
    if (entry.Flag & ToolFlag::FlashGame) {
        if (!IsContainedRelativePath(GetFolderPart(entry.FileName)))
            return false;
    } else {
        // A non-flash archive tool's FileName is a registry form and is left unchecked, but its
        // download folder is still checked.
        if (!(entry.Flag & ToolFlag::ArchiveTool) && !IsContainedRelativePath(entry.FileName))
            return false;
        if (!IsContainedRelativePath(entry.DownloadFileDir))
            return false;
    }
    return !(entry.Flag & ToolFlag::ArchiveTool) || IsContainedRelativePath(entry.DeCompressionPath);
}

// A registry value as a path: without double quotes and surrounding spaces.
CString CleanRegistryValue(CString value)
{
    // Quotes are removed wherever they are, then spaces at both ends, so a quoted path with a
    // trailing space becomes the bare path.
    value.Remove('"');
    value.Trim(' ');
    return value;
}

bool EndsWithSeparator(const CString& text)
{
    return !text.IsEmpty() && (text[text.GetLength() - 1] == '\\' || text[text.GetLength() - 1] == '/');
}

bool EndsWithExe(const CString& text)
{
    return text.GetLength() >= 4 && text.Right(4) == ".exe";
}

struct RegistryFileName {
    CString Spec;
    CString FileName;
};

// "spec|file" names the value in front of the file name; "&|file" takes the
// value that `UninstallKey` names.
RegistryFileName SplitRegistryFileName(const CString& fileName, const CString& uninstallKey)
{
    RegistryFileName split;
    // For "&|bin\a.exe" the spec is the UninstallKey value and the file name is "bin\a.exe".
    if (fileName.Left(2) == "&|") {
        split.Spec = uninstallKey;
        split.FileName = fileName;
        split.FileName.TrimLeft("&|");
        return split;
    }
    // The spec keeps its trailing "|": "HKEY_X\k&v|bin\a.exe" splits into "HKEY_X\k&v|" and
    // "bin\a.exe". With no "|", the spec is empty and the whole text is the file name.
    int bar = fileName.ReverseFind('|');
    split.Spec = fileName.Left(bar + 1);
    split.FileName = fileName.Mid(bar + 1);
    return split;
}

std::pair<CString, CString> LocateInstalledPaths(const ToolCatalogue& catalogue, int32_t id)
{
    CString path = EntryFilePath(catalogue.ModuleFolder(), id);
    CString uninstallKey = ReadProfileText(kSection, "UninstallKey", path, kRegistryFormBuffer);
    RegistryFileName split = SplitRegistryFileName(
        ReadProfileText(kSection, "FileName", path, kRegistryFormBuffer), uninstallKey);
    return { FindInstalledFile(catalogue, split.Spec, split.FileName), FindUninstaller(catalogue, uninstallKey) };
}

CString PackagePathOf(const CString& moduleFolder, int32_t id, const ToolRecord& record, const ToolEntry& entry)
{
    if (record.Flag & ToolFlag::FlashGame)
        return JoinPath(GetFolderPart(record.ExePath), "Flennik_p.dat");
    CString file;
    // Tool 42 gets "42_p.dat" inside the module folder plus DownloadFileDir.
    file.Format("%d_p.dat", id);
    return JoinPath(moduleFolder + entry.DownloadFileDir, file);
}

} // namespace

int ReadToolInfo(ToolCatalogue& catalogue, int32_t id)
{
    // Ids below 1, which include every local program's negative id, and ids not in the catalogue
    // read nothing.
    if (id < 1 || !catalogue.HasTool(id))
        return 0;
    const CString& moduleFolder = catalogue.ModuleFolder();
    ToolEntry entry = ReadEntry(EntryFilePath(moduleFolder, id));
    if (!HasContainedPaths(entry))
        return 0;
    std::pair<CString, CString> installed;
    // The registry reads happen here, before UpdateTool, so the registry reader never runs under
    // the catalogue lock.
    if (entry.Flag & ToolFlag::ArchiveTool)
        installed = LocateInstalledPaths(catalogue, id);
    CString iconName = PlainIconFileName(entry.NormalPicture);

    CString exePath;
    CString deCompressionPath;
    bool present = catalogue.UpdateTool(id, [&](ToolRecord& record) {
        record.GameId = entry.GameId;
        record.Flag = entry.Flag;
        record.Ver = entry.Ver;
        if (entry.Flag & ToolFlag::FlashGame) {
            record.Frame = entry.Frame;
            record.Frame.FlashFolder = moduleFolder + GetFolderPart(entry.FileName);
            // A flash game always runs through this fixed player program; its own FileName only
            // supplies FlashFolder.
            record.ExePath = moduleFolder + "traviktools\\FlashGame\\Flennik.exe";
        }
        if (entry.Flag & ToolFlag::WebGame)
            record.WebGameUrl = entry.Web;
        if (entry.Flag & ToolFlag::FrameToolPage)
            record.FrameToolUrl = entry.Web;
        // An archive tool's paths come from the registry and are empty when it is not installed.
        // Other tools keep an ExePath already set, such as the flash player's just above.
        if (entry.Flag & ToolFlag::ArchiveTool) {
            record.DeCompressionPath = moduleFolder + entry.DeCompressionPath;
            record.ExePath = installed.first;
            record.UninstallPath = installed.second;
        } else if (record.ExePath.IsEmpty()) {
            record.ExePath = moduleFolder + entry.FileName;
        }
        record.ToolName = entry.ToolName;
        record.ZoneName = entry.ZoneName;
        record.IconPath = iconName.IsEmpty() ? CString() : EntryFolder(moduleFolder, id) + iconName;
        record.DownloadUrls = entry.DownloadUrls;
        // IsPopupMessageBox is always copied, but the title, text and button only when it is set,
        // so clearing it leaves earlier texts in the record.
        record.Message.IsPopupMessageBox = entry.Message.IsPopupMessageBox;
        if (entry.Message.IsPopupMessageBox)
            record.Message = entry.Message;
        // Must follow the ExePath assignments, because a flash game's package path is derived from
        // ExePath.
        record.PackagePath = PackagePathOf(moduleFolder, id, record, entry);
        record.RunParam = entry.RunParam;
        exePath = record.ExePath;
        deCompressionPath = record.DeCompressionPath;
    });
    // False when the record was removed while the entry was being read.
    if (!present)
        return 0;

    bool installedOnDisk = (!exePath.IsEmpty() && PathExists(exePath))
        || (!deCompressionPath.IsEmpty() && PathExists(deCompressionPath));
    catalogue.UpdateTool(id, [installedOnDisk](ToolRecord& record) {
        // Only a record still in state None becomes Installed or Listed, so a state set meanwhile,
        // such as Downloading, is kept.
        if (record.State == ToolState::None)
            record.State = installedOnDisk ? ToolState::Installed : ToolState::Listed;
    });
    return 1;
}

int LocateInstalledTool(ToolCatalogue& catalogue, int32_t id)
{
    std::pair<CString, CString> installed = LocateInstalledPaths(catalogue, id);
    catalogue.UpdateTool(id, [&installed](ToolRecord& record) {
        record.ExePath = installed.first;
        record.UninstallPath = installed.second;
    });
    // Returns 1 whether or not the id is present; for an absent id the update changes nothing.
    return 1;
}

CString FindInstalledFile(const ToolCatalogue& catalogue, const CString& spec, const CString& fileName)
{
    CString value = CleanRegistryValue(catalogue.ReadRegistryValue(spec));
    // An empty value means the tool is not installed: never a path at the
    // root of the file system.
    if (fileName.IsEmpty() || value.IsEmpty())
        return value;
    // "C:\Games\" gives "C:\Games\a.exe". A value naming a program is replaced by its folder part
    // followed by the file. "C:\Games" gets a "\" before the file.
    if (EndsWithSeparator(value))
        return value + fileName;
    if (EndsWithExe(value))
        return GetFolderPart(value) + fileName;
    return value + "\\" + fileName;
}

CString FindUninstaller(const ToolCatalogue& catalogue, const CString& spec)
{
    CString value = CleanRegistryValue(catalogue.ReadRegistryValue(spec));
    // A value that already names a program is the uninstaller itself; otherwise it is taken as the
    // folder holding uninst.exe.
    if (value.IsEmpty() || EndsWithExe(value))
        return value;
    return JoinPath(value, "uninst.exe");
}

int IsEntryStale(const ToolCatalogue& catalogue, int32_t id)
{
    if (id < 0)
        return 0;
    const CString& moduleFolder = catalogue.ModuleFolder();
    CString path = EntryFilePath(moduleFolder, id);
    if (!PathExists(path))
        return 1;
    int32_t flag = ReadProfileInt(kSection, "Flag", 0, path);
    // SkinVer comes from the catalogue file that the entry's own Flag selects: ver 3 against
    // SkinVer 5 is stale, ver 5 is not.
    int32_t skinVer = ReadProfileInt(kSection, "SkinVer", 0, CatalogueFilePath(moduleFolder, flag));
    if (ReadProfileInt(kSection, "ver", 0, path) < skinVer)
        return 1;
    CString iconName = PlainIconFileName(ReadProfileText(kSection, "NormalPicture", path, kIconNameBuffer));
    // An entry whose icon name is empty, or whose icon file is missing from the entry folder, is
    // fetched again.
    if (iconName.IsEmpty() || !PathExists(EntryFolder(moduleFolder, id) + iconName))
        return 1;
    // Last, the whole entry is parsed, so one with uncontained paths counts as stale rather than
    // being used.
    return HasContainedPaths(ReadEntry(path)) ? 0 : 1;
}

} // namespace toolpanel
