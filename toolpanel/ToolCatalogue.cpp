/*
 * Keeps every known tool as an id-to-record map behind one lock. Each method holds the lock only
 * for its own map access. The fetcher and registry reader are copied out under the lock and called
 * without it, and disk checks run on copied records. Getters go through Query, which returns a
 * copied field or a per-getter default. Setters go through UpdateTool, which does nothing for an
 * absent id. AddCatalogueTool may fetch a stale entry, then creates the record under the lock and
 * fills it from the entry file, removing it again when the entry is invalid.
 */
#include "toolpanel/ToolCatalogue.h"

#include "toolpanel/CatalogueFiles.h"
#include "toolpanel/ProfileText.h"
#include "toolpanel/ToolEntryFile.h"

#include <algorithm>

namespace toolpanel {

namespace {

// "|" and ":" separate the pieces of a local program's entry in the user's
// list, so its name must not hold them.
CString CleanLocalToolName(const CString& name)
{
    // Every "|" and ":" is removed wherever it appears; for example "My|Tool:2" becomes "MyTool2".
    CString cleaned = name;
    cleaned.Remove('|');
    cleaned.Remove(':');
    return cleaned;
}

// A local program's record without its id. A "|" in a path cannot be
// stored in the user's list, so such a path is refused; a path keeps its ":"
// (drive letters).
std::optional<ToolRecord> LocalToolRecord(const CString& name, const CString& path, int32_t group, int32_t position)
{
    // A path holding "|" gives no record, which each AddLocalTool overload reports as id 0.
    if (path.Find('|') >= 0)
        return std::nullopt;
    ToolRecord record;
    record.ToolName = CleanLocalToolName(name);
    record.ExePath = path;
    record.Group = group;
    record.Position = position;
    record.IsLocal = 1;
    return record;
}

bool InSharedGroup(const ToolRecord& record)
{
    return (record.Flag & ToolFlag::SharedInstall) != 0;
}

bool ExistsOnDisk(const CString& path)
{
    // The empty test comes first, so an unset path counts as absent without asking the file
    // system.
    return !path.IsEmpty() && PathExists(path);
}

} // namespace

ToolCatalogue::ToolCatalogue(CString moduleFolder)
    : m_moduleFolder(std::move(moduleFolder))
{
}

void ToolCatalogue::SetEntryFetcher(EntryFetcher fetcher)
{
    platform::LockGuard guard(m_lock);
    m_fetcher = std::move(fetcher);
}

void ToolCatalogue::SetRegistryReader(RegistryReader reader)
{
    platform::LockGuard guard(m_lock);
    m_registryReader = std::move(reader);
}

EntryFetch ToolCatalogue::FetchEntry(int32_t toolId) const
{
    EntryFetcher fetcher;
    {
        platform::LockGuard guard(m_lock);
        // The std::function is copied under the lock and called after the lock is released, so a
        // slow network fetch never blocks other catalogue calls, and a later SetEntryFetcher does
        // not disturb it.
        fetcher = m_fetcher;
    }
    return fetcher ? fetcher(toolId) : EntryFetch::NotOnServer;
}

CString ToolCatalogue::ReadRegistryValue(const CString& spec) const
{
    RegistryReader reader;
    {
        platform::LockGuard guard(m_lock);
        reader = m_registryReader;
    }
    // With no reader set, every spec reads as empty, which FindInstalledFile and FindUninstaller
    // pass on as an empty path.
    return reader ? reader(spec) : CString();
}

int32_t ToolCatalogue::NextLocalToolId()
{
    platform::LockGuard guard(m_lock);
    // Pre-decrement from -100: the first call returns -101, then -102, and so on. The counter only
    // goes down, so no id is handed out twice.
    return --m_localIdCounter;
}

bool ToolCatalogue::HasTool(int32_t id) const
{
    platform::LockGuard guard(m_lock);
    return m_tools.contains(id);
}

size_t ToolCatalogue::Count() const
{
    platform::LockGuard guard(m_lock);
    return m_tools.size();
}

int ToolCatalogue::AddCatalogueTool(int32_t id, int32_t group, EntryFetch* fetched)
{
    // Set before any early return, so a caller sees Fetched when no fetch was tried, including
    // when the id is already present.
    if (fetched != nullptr)
        *fetched = EntryFetch::Fetched;
    // This unlocked check only spares a network fetch for a tool that is present already; the
    // decisive check is repeated under the lock below.
    if (HasTool(id))
        return -1;
    // The fetch is a network wait: it runs without the lock.
    if (IsEntryStale(*this, id)) {
        // A fetch happens only when IsEntryStale finds the entry file missing, older than its
        // catalogue's SkinVer, without its icon, or with uncontained paths.
        const EntryFetch fetch = FetchEntry(id);
        if (fetched != nullptr)
            *fetched = fetch;
        if (fetch != EntryFetch::Fetched)
            return -1;
    }
    int countAfter = 0;
    {
        platform::LockGuard guard(m_lock);
        // Another thread may have added the tool meanwhile.
        if (m_tools.contains(id))
            return -1;
        // The position is the count before insertion: with four tools the new one gets position 4,
        // and countAfter is 5.
        int32_t position = static_cast<int32_t>(m_tools.size());
        ToolRecord& record = m_tools[id];
        record.ToolId = id;
        record.Group = group;
        record.Position = position;
        // The count is taken under the same lock as the insertion, so it includes this tool even
        // if others are added right after.
        countAfter = static_cast<int>(m_tools.size());
    }
    // ReadToolInfo fills the record through UpdateTool without holding the lock. When it returns 0
    // (bad paths, or the record already gone), the half-made record is erased again.
    if (!ReadToolInfo(*this, id)) {
        RemoveTool(id);
        return -1;
    }
    ReadSkinVersion(*this, id);
    CheckToolVersion(*this, id);
    ReadToolDate(*this, id);
    return countAfter;
}

int32_t ToolCatalogue::AddLocalTool(const CString& name, const CString& path, int32_t group, int32_t position)
{
    std::optional<ToolRecord> record = LocalToolRecord(name, path, group, position);
    if (!record)
        return 0;
    platform::LockGuard guard(m_lock);
    // The id is drawn under the same lock as the insertion, so no other thread can take or store
    // it in between.
    record->ToolId = --m_localIdCounter;
    m_tools[record->ToolId] = *record;
    return record->ToolId;
}

int32_t ToolCatalogue::AddLocalTool(
    ToolMap& target, const CString& name, const CString& path, int32_t group, int32_t position)
{
    std::optional<ToolRecord> record = LocalToolRecord(name, path, group, position);
    if (!record)
        return 0;
    // Only the counter is locked here; target is the caller's map, and the catalogue's lock does
    // not cover it.
    record->ToolId = NextLocalToolId();
    target[record->ToolId] = *record;
    return record->ToolId;
}

void ToolCatalogue::InsertTool(const ToolRecord& record)
{
    platform::LockGuard guard(m_lock);
    m_tools[record.ToolId] = record;
}

int ToolCatalogue::RemoveTool(int32_t id)
{
    platform::LockGuard guard(m_lock);
    // Erasing an absent id changes nothing; 1 is returned either way.
    m_tools.erase(id);
    return 1;
}

int ToolCatalogue::ClearCatalogue()
{
    platform::LockGuard guard(m_lock);
    m_tools.clear();
    return 1;
}

std::optional<ToolRecord> ToolCatalogue::GetTool(int32_t id) const
{
    platform::LockGuard guard(m_lock);
    auto found = m_tools.find(id);
    if (found == m_tools.end())
        return std::nullopt;
    return found->second;
}

ToolMap ToolCatalogue::Snapshot() const
{
    platform::LockGuard guard(m_lock);
    return m_tools;
}

bool ToolCatalogue::UpdateTool(int32_t id, const std::function<void(ToolRecord&)>& change)
{
    platform::LockGuard guard(m_lock);
    auto found = m_tools.find(id);
    if (found == m_tools.end())
        return false;
    // change runs with the lock held, so a call from it back into the catalogue would try to take
    // the same lock again.
    change(found->second);
    return true;
}

// Shared body of the single-field getters: read copies one field out under the lock, and absent is
// returned unchanged for a missing id, so each getter picks its own default.
template <typename Result, typename Read>
Result ToolCatalogue::Query(int32_t id, Result absent, Read read) const
{
    platform::LockGuard guard(m_lock);
    auto found = m_tools.find(id);
    if (found == m_tools.end())
        return absent;
    return read(found->second);
}

int32_t ToolCatalogue::GetToolGameId(int32_t id) const
{
    // -1 marks an absent id here, so a stored game id of 0 stays distinct from no tool.
    return Query(id, -1, [](const ToolRecord& r) { return r.GameId; });
}

int32_t ToolCatalogue::GetToolFlag(int32_t id) const
{
    return Query(id, 0, [](const ToolRecord& r) { return r.Flag; });
}

int32_t ToolCatalogue::GetToolUpgradeKind(int32_t id) const
{
    return Query(id, 0, [](const ToolRecord& r) { return r.UpgradeKind; });
}

int32_t ToolCatalogue::GetCatalogueToolState(int32_t id) const
{
    return Query(id, 0, [](const ToolRecord& r) { return r.State; });
}

int32_t ToolCatalogue::IsLocalTool(int32_t id) const
{
    return Query(id, 0, [](const ToolRecord& r) { return r.IsLocal; });
}

CString ToolCatalogue::GetToolDate(int32_t id) const
{
    return Query(id, CString(), [](const ToolRecord& r) { return r.Date; });
}

CString ToolCatalogue::GetToolName(int32_t id) const
{
    return Query(id, CString(), [](const ToolRecord& r) { return r.ToolName; });
}

CString ToolCatalogue::GetToolZoneName(int32_t id) const
{
    return Query(id, CString(), [](const ToolRecord& r) { return r.ZoneName; });
}

CString ToolCatalogue::GetToolIconPath(int32_t id) const
{
    return Query(id, CString(), [](const ToolRecord& r) { return r.IconPath; });
}

CString ToolCatalogue::GetToolExePath(int32_t id) const
{
    return Query(id, CString(), [](const ToolRecord& r) { return r.ExePath; });
}

CString ToolCatalogue::GetToolDeCompressionPath(int32_t id) const
{
    return Query(id, CString(), [](const ToolRecord& r) { return r.DeCompressionPath; });
}

CString ToolCatalogue::GetToolUninstallPath(int32_t id) const
{
    return Query(id, CString(), [](const ToolRecord& r) { return r.UninstallPath; });
}

CString ToolCatalogue::GetToolPackagePath(int32_t id) const
{
    return Query(id, CString(), [](const ToolRecord& r) { return r.PackagePath; });
}

CString ToolCatalogue::GetToolRunParam(int32_t id) const
{
    return Query(id, CString(), [](const ToolRecord& r) { return r.RunParam; });
}

CString ToolCatalogue::GetToolWebGameUrl(int32_t id) const
{
    return Query(id, CString(), [](const ToolRecord& r) { return r.WebGameUrl; });
}

CString ToolCatalogue::GetToolFrameToolUrl(int32_t id) const
{
    return Query(id, CString(), [](const ToolRecord& r) { return r.FrameToolUrl; });
}

std::vector<CString> ToolCatalogue::GetToolDownloadUrls(int32_t id) const
{
    return Query(id, std::vector<CString>(), [](const ToolRecord& r) { return r.DownloadUrls; });
}

FlashFrame ToolCatalogue::GetToolFlashFrame(int32_t id) const
{
    return Query(id, FlashFrame(), [](const ToolRecord& r) { return r.Frame; });
}

std::pair<int32_t, int32_t> ToolCatalogue::GetToolVersions(int32_t id) const
{
    return Query(id, std::pair<int32_t, int32_t>(0, 0), [](const ToolRecord& r) { return std::pair(r.Ver, r.SkinVer); });
}

std::pair<int32_t, int32_t> ToolCatalogue::GetToolGroupAndPosition(int32_t id) const
{
    return Query(
        id, std::pair<int32_t, int32_t>(0, -1), [](const ToolRecord& r) { return std::pair(r.Group, r.Position); });
}

CHttpDownload* ToolCatalogue::GetToolDownloader(int32_t id) const
{
    // Only the pointer is copied, and it is returned after the lock is released;
    // VisitToolDownloader instead uses it while the lock is held.
    return Query(id, static_cast<CHttpDownload*>(nullptr), [](const ToolRecord& r) { return r.Downloader; });
}

bool ToolCatalogue::SetToolState(int32_t id, int32_t state)
{
    return UpdateTool(id, [state](ToolRecord& r) { r.State = state; });
}

bool ToolCatalogue::RenameTool(int32_t id, const CString& name)
{
    // Whether the name is cleaned follows the record's IsLocal as read under the lock at the
    // moment of the rename.
    return UpdateTool(id, [&name](ToolRecord& r) { r.ToolName = r.IsLocal ? CleanLocalToolName(name) : name; });
}

bool ToolCatalogue::SetToolDownloader(int32_t id, CHttpDownload* downloader)
{
    return UpdateTool(id, [downloader](ToolRecord& r) { r.Downloader = downloader; });
}

void ToolCatalogue::SetToolGroupAndPosition(int32_t id, int32_t group, int32_t position)
{
    platform::LockGuard guard(m_lock);
    // operator[] default-constructs a record for an absent id, so this setter, unlike the others,
    // can bring an id into the catalogue.
    ToolRecord& record = m_tools[id];
    record.ToolId = id;
    record.Group = group;
    record.Position = position;
}

InstallClaim ToolCatalogue::ClaimToolForInstall(int32_t id)
{
    InstallClaim claim;
    platform::LockGuard guard(m_lock);
    auto found = m_tools.find(id);
    if (found != m_tools.end()) {
        // A second install of the same tool is refused here under one lock, so two threads cannot
        // both start its download.
        if (found->second.State == ToolState::Downloading) {
            claim.Busy = true;
            return claim;
        }
        claim.WasInCatalogue = true;
        claim.UpgradeKind = found->second.UpgradeKind;
        found->second.State = ToolState::Downloading;
        return claim;
    }
    // An absent id gets a fresh default record marked Downloading; the claim then has
    // WasInCatalogue false and UpgradeKind None.
    ToolRecord& record = m_tools[id];
    record.ToolId = id;
    record.State = ToolState::Downloading;
    return claim;
}

bool ToolCatalogue::VisitToolDownloader(int32_t id, const std::function<void(CHttpDownload&)>& visit) const
{
    platform::LockGuard guard(m_lock);
    auto found = m_tools.find(id);
    // A record whose Downloader is null is treated like an absent one.
    if (found == m_tools.end() || !found->second.Downloader)
        return false;
    visit(*found->second.Downloader);
    return true;
}

bool ToolCatalogue::IsToolInstalled(int32_t id) const
{
    // The disk checks run on a copy after the lock is released, so file-system waits never hold
    // it.
    std::optional<ToolRecord> record = GetTool(id);
    return record && (ExistsOnDisk(record->ExePath) || ExistsOnDisk(record->DeCompressionPath));
}

bool ToolCatalogue::ToolExeExists(int32_t id) const
{
    std::optional<ToolRecord> record = GetTool(id);
    return record && ExistsOnDisk(record->ExePath);
}

int ToolCatalogue::CountLocalTools() const
{
    platform::LockGuard guard(m_lock);
    // Every record counts in exactly one of this and CountServerTools, since both test IsLocal
    // against 0.
    return static_cast<int>(std::count_if(m_tools.begin(), m_tools.end(), [](const auto& e) { return e.second.IsLocal != 0; }));
}

int ToolCatalogue::CountServerTools() const
{
    platform::LockGuard guard(m_lock);
    return static_cast<int>(std::count_if(m_tools.begin(), m_tools.end(), [](const auto& e) { return e.second.IsLocal == 0; }));
}

bool ToolCatalogue::IsSharedPackageBusy() const
{
    platform::LockGuard guard(m_lock);
    auto downloading = std::count_if(m_tools.begin(), m_tools.end(), [](const auto& e) {
        return InSharedGroup(e.second) && e.second.State == ToolState::Downloading;
    });
    // With no member downloading the count is 0 and this returns true as well; only a count of
    // exactly 1 gives false.
    return downloading != 1;
}

bool ToolCatalogue::IsLastSharedPackageTool() const
{
    platform::LockGuard guard(m_lock);
    return std::count_if(m_tools.begin(), m_tools.end(), [](const auto& e) { return InSharedGroup(e.second); }) == 1;
}

std::vector<int32_t> ToolCatalogue::ListSilentUpgrades() const
{
    std::vector<int32_t> ids;
    platform::LockGuard guard(m_lock);
    for (const auto& [id, record] : m_tools) {
        if (record.UpgradeKind == UpgradeKind::Silent)
            ids.push_back(id);
    }
    return ids;
}

CString ToolCatalogue::BuildIdGameIdList() const
{
    CString text;
    platform::LockGuard guard(m_lock);
    for (const auto& [id, record] : m_tools)
        text.AppendFormat("%d:%d|", id, record.GameId);
    text.TrimRight('|');
    return text;
}

int ToolCatalogue::BuildUpgradeListText(CString& text) const
{
    CString lines;
    int count = 0;
    {
        platform::LockGuard guard(m_lock);
        for (const auto& [id, record] : m_tools) {
            // Only Forced and Optional upgrades are listed; any other kind is skipped.
            if (record.UpgradeKind != UpgradeKind::Forced && record.UpgradeKind != UpgradeKind::Optional)
                continue;
            lines += record.ToolName + "\r" + record.Date + "\n";
            ++count;
        }
    }
    // With tools A dated D1 and B dated D2, the result is "2\nA\rD1\nB\rD2"; with none, it is
    // "0\n".
    lines.TrimRight('\n');
    text.Format("%d\n", count);
    text += lines;
    return count;
}

int ToolCatalogue::GetCurrentDownloadLine() const
{
    return m_downloadLine.load();
}

void ToolCatalogue::SetCurrentDownloadLine(int line)
{
    // Out-of-range values such as 3 or -1 are stored as 0; 0, 1 and 2 are kept. The value is
    // atomic, so neither call waits on the catalogue lock.
    m_downloadLine.store(line >= 0 && line <= 2 ? line : 0);
}

} // namespace toolpanel
