/*
 * Runs one tool's upgrade check on the worker thread. `Run` asks the service through
 * `QueryServer`, refreshes the module-list file, compares each listed module with the local file,
 * and starts the updater through `StartUpgrader` when any differ. `QueryServer` merges the answer
 * with an enciphered INI cache: values the answer leaves empty are read back from the cache, and
 * the others are stored there. `StartUpgrader` publishes `m_block` under the mapping name, creates
 * the tool-exit event, launches the updater with that name on its command line, waits for the
 * event, and then posts WM_CLOSE to the main window. Block text fields are written with
 * `CopyBounded` and read with `FieldText`, so each one stays 0-terminated.
 */
#include "newswindow/ToolUpgrade.h"

#include "net/helpers/AppFolder.h"
#include "net/cipher/BlowfishCipher.h"
#include "net/cipher/FormExchange.h"
#include "net/download/HttpDownload.h"
#include "net/helpers/LaunchProgram.h"
#include "newswindow/ConfinedPath.h"
#include "newswindow/InfoSettings.h"
#include "newswindow/ModuleFiles.h"
#include "platform/files/FileApi.h"
#include "platform/files/ProfileApi.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/Wait.h"
#include "platform/window/core/Messaging.h"
#include "platform/window/core/WindowMessages.h"
#include "xml/XmlDoc.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// The cache is an INI file in the program's folder (`GetAppFolder()` plus this name), with every
// value under one section.
constexpr char kCacheFile[] = "ToolUpgrade.dat";
constexpr char kCacheSection[] = "ToolInfo";
// In the order of the cached values.
constexpr const char* kCacheKeys[6] = { "Md5FileMd5Value", "Md5FileDownloadUrl", "ToolUpgradeExeFileMd5Value",
    "ToolUpgradeFileDownloadUrl", "ToolModuleFileDownloadUrl", "ToolUpdateTxeUrl" };
// Each cached hex value is read into a buffer of this many bytes, including its 0. A longer stored
// value comes back cut short.
constexpr DWORD kCacheReadSize = 1024;
// Buffer size for a packed module's digest read from `fmkey`, including the terminating 0.
constexpr DWORD kPackedDigestReadSize = 512;

// Copies at most Size - 1 characters and zero-fills the rest. For example, a 300-character URL
// into a char[260] field keeps 259 characters plus a 0. The fill also clears any tail left by an
// earlier, longer value.
template<size_t Size> void CopyBounded(char (&field)[Size], const CString& text)
{
    const size_t length = std::min(static_cast<size_t>(text.GetLength()), Size - 1);
    std::copy_n(text.GetString(), length, field);
    std::fill(field + length, field + Size, '\0');
}

// Reads a block field up to its first 0, or all `size` bytes when it has no 0.
CString FieldText(const char* field, size_t size)
{
    return CString(field, static_cast<int>(std::find(field, field + size, '\0') - field));
}

// The list without its trailing "|", cut at the last whole entry that fits
// the block's field.
CString FitUpdateList(const std::vector<CString>& entries)
{
    // Entries are appended whole. The length test uses the list as it would be without its
    // trailing "|". For example, "a|1|" and "b|0|" give "a|1|b|0". The loop stops at the first
    // entry that would take the list past kUpdateListSize - 1 characters, even if a later, shorter
    // entry would still fit.
    CString list;
    for (const CString& entry : entries) {
        CString longer = list + entry;
        CString trimmed = longer;
        trimmed.TrimRight('|');
        if (trimmed.GetLength() > static_cast<int>(kUpdateListSize - 1))
            break;
        list = longer;
    }
    list.TrimRight('|');
    return list;
}

} // namespace

// These defaults stay until `SetNames` or `Init` replaces them. `requestKey` keeps this value when
// `Init` gets an empty one.
CToolUpgrade::CToolUpgrade()
{
    CopyBounded(m_block.serviceUrl, CurrentInfoSettings().toolVersionUrl);
    CopyBounded(m_block.moduleListFileName, "ToolUp.key");
    CopyBounded(m_block.updaterFileName, "Tolvane.exe");
    CopyBounded(m_block.requestKey, "100000000");
}

// The mapping name and both event names are all built from `toolKey`. Once `StartUpgrader`
// publishes the block, the updater can find every object through the mapping name on its command
// line. This must run before the worker calls `Run`.
void CToolUpgrade::Init(HWND window, const CString& toolKey, const CString& requestKey, const CString& programFileName,
    const CString& extra)
{
    m_block.mainWindow = HandleValue(window);
    m_strMappingName = kToolUpgradeMappingPrefix + toolKey;
    CopyBounded(m_block.upgraderExitEvent, kUpgraderExitEventPrefix + toolKey);
    CopyBounded(m_block.toolExitEvent, kToolExitEventPrefix + toolKey);
    if (!requestKey.IsEmpty())
        CopyBounded(m_block.requestKey, requestKey);
    CopyBounded(m_block.programFileName, programFileName);
    CopyBounded(m_block.extraText, extra);
    CopyBounded(m_block.toolKey, toolKey);
    m_strToolKey = toolKey;
}

// An empty argument leaves that field as it was.
void CToolUpgrade::SetNames(const CString& serviceUrl, const CString& moduleListFileName, const CString& updaterFileName)
{
    if (!serviceUrl.IsEmpty())
        CopyBounded(m_block.serviceUrl, serviceUrl);
    if (!moduleListFileName.IsEmpty())
        CopyBounded(m_block.moduleListFileName, moduleListFileName);
    if (!updaterFileName.IsEmpty())
        CopyBounded(m_block.updaterFileName, updaterFileName);
}

// With a non-zero mode, no query, list refresh or check runs. The digest and URL members stay as
// they are, which is empty on a fresh object.
void CToolUpgrade::Run(int startMode)
{
    if (startMode != 0) {
        StartUpgrader(startMode);
        return;
    }
    if (!QueryServer())
        return;
    UpdateModuleList();
    const BOOL changed = CheckModules();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // A FALSE from `UpdateModuleList` (list unchanged, or the download failed) does not stop the
    // check. `CheckModules` reads whatever list file is on disk.
    if (changed)
        StartUpgrader(0);
}

// Index i pairs with kCacheKeys[i]. A non-empty value is enciphered with the settings' cache key
// and written. An empty one is replaced by the deciphered cached value, which can itself be empty.
void CToolUpgrade::ExchangeCache(CString (&values)[6])
{
    const CString cache = GetAppFolder() + kCacheFile;
    const CString& key = CurrentInfoSettings().cacheKey;
    for (int i = 0; i < 6; ++i) {
        if (!values[i].IsEmpty()) {
            WritePrivateProfileString(kCacheSection, kCacheKeys[i], Encipher(values[i], key), cache);
            continue;
        }
        char hex[kCacheReadSize] = {};
        GetPrivateProfileString(kCacheSection, kCacheKeys[i], "", hex, kCacheReadSize, cache);
        values[i] = DecipherReply(hex, key, "");
    }
}

// Returns TRUE only when the enciphered POST succeeds and the reply's "code" is "100". Otherwise
// all seven texts stay empty, `upgradeMode` is left unchanged, and every cached value comes from
// the cache.
BOOL CToolUpgrade::QueryServer()
{
    CString moduleListMd5, moduleListUrl, updaterMd5, updaterUrl, baseUrl, modeText, logUrl;
    BOOL success = FALSE;
    const CString request = CString("ToolKey=") + m_strToolKey;
    CString answer;
    const CString serviceUrl = FieldText(m_block.serviceUrl, sizeof m_block.serviceUrl);
    const CString requestKey = FieldText(m_block.requestKey, sizeof m_block.requestKey);
    if (CipherPostRequest(request, serviceUrl, requestKey, answer, ClearTextTail::Append)
        && GetReplyField(answer, "code") == "100") {
        moduleListMd5 = GetReplyField(answer, "ModuleListCfgFileMD5");
        moduleListUrl = GetReplyField(answer, "ModuleListCfgFileURL");
        updaterMd5 = GetReplyField(answer, "UpdateExeMD5");
        updaterUrl = GetReplyField(answer, "UpdateExeURL");
        baseUrl = GetReplyField(answer, "ModuleFileDownBaseURL");
        modeText = GetReplyField(answer, "UpgradeMode");
        logUrl = GetReplyField(answer, "UpgradeLogURL");
        m_block.upgradeMode = ParseMode(modeText);
        success = TRUE;
    }
    // This order must match kCacheKeys. The base URL is kept under "ToolModuleFileDownloadUrl" and
    // the log URL under "ToolUpdateTxeUrl".
    CString cached[6] = { moduleListMd5, moduleListUrl, updaterMd5, updaterUrl, baseUrl, logUrl };
    ExchangeCache(cached);
    m_strModuleListMd5 = cached[0];
    m_strModuleListUrl = cached[1];
    m_strUpdaterMd5 = cached[2];
    m_strUpdaterUrl = cached[3];
    CopyBounded(m_block.moduleBaseUrl, cached[4]);
    CopyBounded(m_block.upgradeLogUrl, cached[5]);
    return success;
}

// Reading stops at the first non-digit, or once the value reaches 10, so it cannot overflow. "3x"
// gives 3. "12" reaches 12, which is out of range, so it gives 0. "123" stops at 12 and also gives
// 0. "" gives 0.
int CToolUpgrade::ParseMode(const CString& text)
{
    int mode = 0;
    for (int i = 0; i < text.GetLength() && text[i] >= '0' && text[i] <= '9' && mode < 10; ++i)
        mode = mode * 10 + (text[i] - '0');
    return mode >= 1 && mode <= 4 ? mode : 0;
}

// GetLength() + 1 makes the terminating 0 part of the enciphered bytes.
CString CToolUpgrade::Encipher(const CString& plain, const CString& key)
{
    if (key.IsEmpty())
        return CString();
    CBlowfishCipher cipher;
    cipher.Initialize(reinterpret_cast<const BYTE*>(key.GetString()), static_cast<size_t>(key.GetLength()));
    return cipher.EncipherToHex(reinterpret_cast<const BYTE*>(plain.GetString()), plain.GetLength() + 1u);
}

// A missing file gives an empty local digest, which forces the download. The result is FALSE when
// the local digest already matches the service's, or when the download fails.
BOOL CToolUpgrade::UpdateModuleList()
{
    const CString path = GetAppFolder() + FieldText(m_block.moduleListFileName, sizeof m_block.moduleListFileName);
    const CString local = GetFileMd5(path);
    if (!local.IsEmpty() && local == m_strModuleListMd5)
        return FALSE;
    return Download(m_strModuleListUrl, path);
}

// Modules listed in the XML under AddOnList/P are compared by digest. Each one whose digest
// differs becomes a "folder+name|IsUnzip|" entry in the block's update list. Entries whose path is
// not confined, or names a directory, are skipped.
BOOL CToolUpgrade::CheckModules()
{
    const CString folder = GetAppFolder();
    const CString path = folder + FieldText(m_block.moduleListFileName, sizeof m_block.moduleListFileName);
    if (!PathFileExists(path))
        return FALSE;
    std::vector<CString> entries;
    CXmlDoc document;
    if (document.LoadFile(path)) {
        document.ResetPosition();
        if (document.FindElement("AddOnList")) {
            while (document.FindChildElement("P")) {
                const CString name = document.GetChildAttribute("FileNAME");
                const CString expected = document.GetChildAttribute("md5");
                const CString moduleFolder = document.GetChildAttribute("Folder");
                const CString packed = document.GetChildAttribute("IsUnzip");
                // The list comes from the server: a module outside the
                // module folder is no module of this tool.
                const auto confined = ConfinedRelativePath(moduleFolder + name);
                if (!confined || confined->isDirectory)
                    continue;
                CString actual = GetFileMd5(folder + moduleFolder + name);
                // For a packed module (IsUnzip "1"), the file's own digest is replaced by the one
                // recorded in `fmkey`, section "value", under the same folder+name key.
                if (packed == "1") {
                    char digest[kPackedDigestReadSize] = {};
                    GetPrivateProfileString("value", moduleFolder + name, "", digest, kPackedDigestReadSize,
                        folder + "fmkey");
                    actual = digest;
                }
                // This comparison is case-sensitive, unlike the updater check in `StartUpgrader`.
                if (actual != expected)
                    entries.push_back(moduleFolder + name + "|" + packed + "|");
            }
        }
    }
    // The list is empty when the XML is unreadable, has no AddOnList, or every module matches. In
    // that case the result is FALSE and no upgrader starts.
    CopyBounded(m_block.updateList, FitUpdateList(entries));
    return m_block.updateList[0] != '\0';
}

// The updater is downloaded again whenever its local digest is empty or differs from the
// service's.
BOOL CToolUpgrade::StartUpgrader(int checkFlag)
{
    const CString updater = GetAppFolder() + FieldText(m_block.updaterFileName, sizeof m_block.updaterFileName);
    const CString local = GetFileMd5(updater);
    if (local.IsEmpty() || local != m_strUpdaterMd5)
        Download(m_strUpdaterUrl, updater);
    if (!PathFileExists(updater))
        return FALSE;
    // Never start an updater that is not the one the service named.
    if (!m_strUpdaterMd5.IsEmpty() && GetFileMd5(updater).CompareNoCase(m_strUpdaterMd5) != 0)
        return FALSE;
    CString parameters = "|" + m_strMappingName;
    // The parameters carry only the mapping name, so the block must be published before the
    // launch.
    WriteSharedBlock();
    if (checkFlag != 0)
        parameters += kCheckModeFlag;
    // The event exists, unset, before Tolvane can look for it.
    if (!m_toolExitEvent)
        m_toolExitEvent = CreateEvent(nullptr, TRUE, FALSE, m_block.toolExitEvent);
    if (!m_toolExitEvent)
        return FALSE;
    // Clears a set state left by an earlier run on the same object, so the wait below waits for
    // this updater.
    ResetEvent(m_toolExitEvent);
    HANDLE process = nullptr;
    if (!LaunchProgram(updater, process, parameters))
        return FALSE;
    // Blocks the worker until the updater sets the tool-exit event. If it never does, the worker
    // waits for the rest of the process.
    WaitForSingleObject(m_toolExitEvent, INFINITE);
    // The main dialog's handle was stored in the block by `Init`. wParam 1 marks this close as
    // coming from the upgrade.
    PostMessage(HandleFromValue<HWND>(m_block.mainWindow), WM_CLOSE, 1, 0);
    if (process) {
        WaitForSingleObject(process, INFINITE);
        CloseHandle(process);
    }
    return TRUE;
}

// Publishes `m_block` under `m_strMappingName` through `m_mapping`.
BOOL CToolUpgrade::WriteSharedBlock()
{
    return m_mapping.Create(m_strMappingName, &m_block, sizeof m_block);
}

// Sets the upgrader-exit event named in the block. The result is FALSE when no process has created
// that event.
BOOL CToolUpgrade::SignalUpgraderExit()
{
    HANDLE event = OpenEvent(EVENT_ALL_ACCESS, FALSE, m_block.upgraderExitEvent);
    if (!event)
        return FALSE;
    const BOOL set = SetEvent(event);
    CloseHandle(event);
    return set;
}

// The target's folders are created first. The result is TRUE only when `CHttpDownload` returns 0.
BOOL CToolUpgrade::Download(const CString& url, const CString& targetPath)
{
    MakeSureDirectoryPathExists(targetPath);
    CHttpDownload download;
    return download.Download(url, targetPath, TRUE) == 0;
}
