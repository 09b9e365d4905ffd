#pragma once

// The tool catalogue: the library's table of every tool the panel knows,
// one `ToolRecord` per tool id, in ascending id order.
//
// Thread-safe: the panel's window thread, its workers and the exports call
// it at the same time. Every operation takes the catalogue's lock for its own
// short work only; file reads, registry reads and entry fetches run without
// it, and no caller ever holds a reference into the table (queries return
// copies). A lock is never held while a seam (the entry fetcher, the
// registry reader) runs.
//
// Queries never add a record: an absent id gives the documented default.
// Only the creating calls add one: `SetToolGroupAndPosition` (and through it
// `AddCatalogueTool`) and `ClaimToolForInstall`. The other setters do
// nothing for an absent id, so a worker finishing late never brings a
// deleted tool back.

#include "platform/base/Lock.h"
#include "toolpanel/ToolRecord.h"

#include <atomic>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace toolpanel {

// What an install learns when it claims a tool for downloading.
struct InstallClaim {
    // The tool was already downloading: nothing was changed.
    bool Busy = false;
    bool WasInCatalogue = false;
    int32_t UpgradeKind = UpgradeKind::None;
};

// How fetching a tool's entry from the server ended.
enum class EntryFetch {
    Fetched,
    // The server answered but has no such entry (or no icon for it).
    NotOnServer,
    // The server could not be reached, or the transfer broke off.
    Unreachable,
};

class ToolCatalogue {
public:
    // Fetches a tool's entry file and icon from the server into its entry
    // folder.
    using EntryFetcher = std::function<EntryFetch(int32_t toolId)>;
    // Reads the string value that a registry spec ("HKEY_...\key&value|")
    // names; empty when it cannot be read.
    using RegistryReader = std::function<CString(const CString& spec)>;

    // `moduleFolder` ends with "\"; every relative path is joined to it.
    explicit ToolCatalogue(CString moduleFolder);
    ToolCatalogue(const ToolCatalogue&) = delete;
    ToolCatalogue& operator=(const ToolCatalogue&) = delete;

    const CString& ModuleFolder() const { return m_moduleFolder; }

    // Without a fetcher a stale entry cannot be fetched, so the tool is not
    // added. Without a registry reader every registry value reads empty.
    void SetEntryFetcher(EntryFetcher fetcher) EXCLUDES(m_lock);
    void SetRegistryReader(RegistryReader reader) EXCLUDES(m_lock);
    // Runs the fetcher without the lock; NotOnServer without one.
    EntryFetch FetchEntry(int32_t toolId) const EXCLUDES(m_lock);
    // Runs the registry reader without the lock; empty without one.
    CString ReadRegistryValue(const CString& spec) const EXCLUDES(m_lock);

    // The next id of a local program: -101 for the first of this catalogue's
    // life, then -102 and so on. Never reused.
    int32_t NextLocalToolId() EXCLUDES(m_lock);

    bool HasTool(int32_t id) const EXCLUDES(m_lock);
    size_t Count() const EXCLUDES(m_lock);

    // -1 when the id is present already, or when its entry is stale and
    // cannot be fetched, or when the entry is invalid. Otherwise the tool is
    // created at the position equal to the count before it, its entry and
    // versions are read, and the count after the addition is returned.
    // `fetched`, when given, tells how a fetch the addition needed ended
    // (Fetched when none was needed).
    int AddCatalogueTool(int32_t id, int32_t group, EntryFetch* fetched = nullptr) EXCLUDES(m_lock);

    // Adds a local program with a fresh id to the catalogue and returns the
    // id. The name loses "|" and ":" (they would break the user's list); a
    // path holding "|" is refused with 0.
    int32_t AddLocalTool(const CString& name, const CString& path, int32_t group, int32_t position) EXCLUDES(m_lock);
    // The same into a map of the caller's (the list loader's temporary map).
    int32_t AddLocalTool(ToolMap& target, const CString& name, const CString& path, int32_t group, int32_t position)
        EXCLUDES(m_lock);
    // Stores a copy of a record under its `ToolId`, replacing any record of
    // that id.
    void InsertTool(const ToolRecord& record) EXCLUDES(m_lock);

    int RemoveTool(int32_t id) EXCLUDES(m_lock);
    int ClearCatalogue() EXCLUDES(m_lock);

    // A copy of the whole record, or nothing for an absent id.
    std::optional<ToolRecord> GetTool(int32_t id) const EXCLUDES(m_lock);
    // Copies of every record in id order.
    ToolMap Snapshot() const EXCLUDES(m_lock);
    // Runs `change` on the record under the lock; false for an absent id.
    // `change` must be short and must not call back into the catalogue.
    bool UpdateTool(int32_t id, const std::function<void(ToolRecord&)>& change) EXCLUDES(m_lock);

    int32_t GetToolGameId(int32_t id) const EXCLUDES(m_lock);
    int32_t GetToolFlag(int32_t id) const EXCLUDES(m_lock);
    int32_t GetToolUpgradeKind(int32_t id) const EXCLUDES(m_lock);
    int32_t GetCatalogueToolState(int32_t id) const EXCLUDES(m_lock);
    int32_t IsLocalTool(int32_t id) const EXCLUDES(m_lock);
    CString GetToolDate(int32_t id) const EXCLUDES(m_lock);
    CString GetToolName(int32_t id) const EXCLUDES(m_lock);
    CString GetToolZoneName(int32_t id) const EXCLUDES(m_lock);
    CString GetToolIconPath(int32_t id) const EXCLUDES(m_lock);
    CString GetToolExePath(int32_t id) const EXCLUDES(m_lock);
    CString GetToolDeCompressionPath(int32_t id) const EXCLUDES(m_lock);
    CString GetToolUninstallPath(int32_t id) const EXCLUDES(m_lock);
    CString GetToolPackagePath(int32_t id) const EXCLUDES(m_lock);
    CString GetToolRunParam(int32_t id) const EXCLUDES(m_lock);
    CString GetToolWebGameUrl(int32_t id) const EXCLUDES(m_lock);
    CString GetToolFrameToolUrl(int32_t id) const EXCLUDES(m_lock);
    std::vector<CString> GetToolDownloadUrls(int32_t id) const EXCLUDES(m_lock);
    FlashFrame GetToolFlashFrame(int32_t id) const EXCLUDES(m_lock);
    // (`Ver`, `SkinVer`); (0, 0) for an absent id.
    std::pair<int32_t, int32_t> GetToolVersions(int32_t id) const EXCLUDES(m_lock);
    // (`Group`, `Position`); (0, -1) for an absent id.
    std::pair<int32_t, int32_t> GetToolGroupAndPosition(int32_t id) const EXCLUDES(m_lock);
    CHttpDownload* GetToolDownloader(int32_t id) const EXCLUDES(m_lock);

    // False, changing nothing, for an absent id.
    bool SetToolState(int32_t id, int32_t state) EXCLUDES(m_lock);
    // A local program's new name loses "|" and ":" as when it was added.
    bool RenameTool(int32_t id, const CString& name) EXCLUDES(m_lock);
    bool SetToolDownloader(int32_t id, CHttpDownload* downloader) EXCLUDES(m_lock);
    // Creates the record when the id is absent.
    void SetToolGroupAndPosition(int32_t id, int32_t group, int32_t position) EXCLUDES(m_lock);

    // One locked test-and-set for an install: when the tool is downloading
    // already, reports busy and changes nothing; otherwise notes whether it
    // was present and its upgrade kind, and sets it downloading (creating a
    // default record for an absent id).
    InstallClaim ClaimToolForInstall(int32_t id) EXCLUDES(m_lock);
    // Runs `visit` on the tool's running downloader under the lock, so that
    // the downloader cannot be cleared and destroyed meanwhile; false when
    // the tool has none. `visit` must only signal the downloader.
    bool VisitToolDownloader(int32_t id, const std::function<void(CHttpDownload&)>& visit) const EXCLUDES(m_lock);

    // The id is present and its program or its unpacker exists on disk.
    bool IsToolInstalled(int32_t id) const EXCLUDES(m_lock);
    // The id is present and its program exists on disk.
    bool ToolExeExists(int32_t id) const EXCLUDES(m_lock);

    int CountLocalTools() const EXCLUDES(m_lock);
    int CountServerTools() const EXCLUDES(m_lock);
    // False only when exactly one member of the shared-install group is
    // downloading.
    bool IsSharedPackageBusy() const EXCLUDES(m_lock);
    // True when exactly one record belongs to the shared-install group.
    bool IsLastSharedPackageTool() const EXCLUDES(m_lock);
    std::vector<int32_t> ListSilentUpgrades() const EXCLUDES(m_lock);
    // "id:gameid|..." of every record, without the trailing "|".
    CString BuildIdGameIdList() const EXCLUDES(m_lock);
    // The count, "\n", then "name\rdate" of every forced or optional upgrade
    // joined by "\n"; returns the count.
    int BuildUpgradeListText(CString& text) const EXCLUDES(m_lock);

    // The download line every package download tries first; an index
    // outside 0..2 is stored as 0.
    int GetCurrentDownloadLine() const;
    void SetCurrentDownloadLine(int line);

private:
    template <typename Result, typename Read>
    Result Query(int32_t id, Result absent, Read read) const EXCLUDES(m_lock);

    const CString m_moduleFolder;

    mutable platform::Lock m_lock;
    ToolMap m_tools GUARDED_BY(m_lock);
    int32_t m_localIdCounter GUARDED_BY(m_lock) = -100;
    EntryFetcher m_fetcher GUARDED_BY(m_lock);
    RegistryReader m_registryReader GUARDED_BY(m_lock);
    std::atomic<int> m_downloadLine { 0 };
};

} // namespace toolpanel
