/*
 * Reads a tool's catalogue entries and installed version from profile files and stores each result
 * in the ToolCatalogue record. Each public reader first looks the tool up by id and stops for an
 * unknown tool. It then reads from the catalogue file that the tool's flags select, and writes one
 * field back through UpdateTool. UpgradeKindFor compares the published version text with the
 * number read from ver.ini.
 */
#include "toolpanel/CatalogueFiles.h"

#include "net/helpers/AppFolder.h"
#include "toolpanel/ProfileText.h"
#include "toolpanel/ToolCatalogue.h"
#include "toolpanel/ToolPaths.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace toolpanel {

namespace {

constexpr size_t kCatalogueValueBuffer = 256;

CString IdKey(int32_t id)
{
    CString key;
    key.Format("%d", id);
    return key;
}

// The published version's number: digits only, a text that starts with
// anything else gives 0.
int32_t VersionNumber(const CString& text)
{
    int64_t value = 0;
    // Digits are read up to the first non-digit and the total is capped at the int32 maximum, so
    // "12-" gives 12 and a long run of digits can't overflow.
    for (int i = 0; i < text.GetLength() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(value);
}

// The installed version from "ver.ini" beside the tool's program, or beside
// its unpacker for an archive tool; 0 when unknown.
int32_t InstalledVersion(const ToolRecord& record)
{
    const CString& anchor = (record.Flag & ToolFlag::ArchiveTool) ? record.DeCompressionPath : record.ExePath;
    CString folder = GetFolderPart(anchor);
    // A tool without a known path has no version file (and never one in the
    // process's current folder).
    if (folder.IsEmpty())
        return 0;
    return ReadProfileInt("u", "v", 0, folder + "ver.ini");
}

std::optional<ToolRecord> CatalogueToolRecord(const ToolCatalogue& catalogue, int32_t id)
{
    if (id < 1)
        return std::nullopt;
    return catalogue.GetTool(id);
}

} // namespace

CString CatalogueFilePath(const CString& moduleFolder, int32_t flag)
{
    // Any of the game-catalogue bits selects TravikG.dat.
    if (flag & ToolFlag::GameCatalogueBits)
        return moduleFolder + "traviktools\\TravikG.dat";
    return moduleFolder + "traviktools\\TravikT.dat";
}

int32_t UpgradeKindFor(const CString& latestText, int32_t installedVersion)
{
    CString text = latestText;
    text.TrimLeft('0');
    int32_t latest = VersionNumber(text);
    // An installed version of 0 never yields an upgrade. For example, "0012-" trims to "12-", and
    // 12 against an installed 10 gives Silent; since '-' is tested before '#', "13-#" is Silent
    // too.
    if (installedVersion == 0 || latest <= installedVersion)
        return UpgradeKind::None;
    if (text.Find('-') >= 0)
        return UpgradeKind::Silent;
    if (text.Find('#') >= 0)
        return UpgradeKind::Forced;
    return UpgradeKind::Optional;
}

void CheckToolVersion(ToolCatalogue& catalogue, int32_t id)
{
    std::optional<ToolRecord> record = CatalogueToolRecord(catalogue, id);
    if (!record)
        return;
    CString latest = ReadProfileText("u", IdKey(id), CatalogueFilePath(catalogue.ModuleFolder(), record->Flag),
        kCatalogueValueBuffer);
    int32_t kind = UpgradeKindFor(latest, InstalledVersion(*record));
    // The kind goes into the catalogue's own record through UpdateTool; the copy read above stays
    // as it was.
    catalogue.UpdateTool(id, [kind](ToolRecord& live) { live.UpgradeKind = kind; });
}

void ReadToolDate(ToolCatalogue& catalogue, int32_t id)
{
    std::optional<ToolRecord> record = CatalogueToolRecord(catalogue, id);
    if (!record)
        return;
    CString date = ReadProfileText("ToolIDDate", IdKey(id),
        CatalogueFilePath(catalogue.ModuleFolder(), record->Flag), kCatalogueValueBuffer);
    catalogue.UpdateTool(id, [&date](ToolRecord& live) { live.Date = date; });
}

int ReadSkinVersion(ToolCatalogue& catalogue, int32_t id)
{
    std::optional<ToolRecord> record = CatalogueToolRecord(catalogue, id);
    if (!record)
        return 0;
    int32_t skinVer = ReadProfileInt("ToolInfo", "SkinVer", 0, CatalogueFilePath(catalogue.ModuleFolder(), record->Flag));
    catalogue.UpdateTool(id, [skinVer](ToolRecord& live) { live.SkinVer = skinVer; });
    // Returns 1 whenever the tool was found, even when SkinVer is missing and 0 was stored.
    return 1;
}

} // namespace toolpanel
