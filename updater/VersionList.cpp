/*
 * Decides which modules need downloading. CheckPublishedModules fetches the version list,
 * CheckModules walks the module table one row at a time through CheckModule, and CheckModule
 * compares the module's keyed digest with the list's value, turning each mismatch into a download
 * entry.
 */
#include "updater/VersionList.h"

#include "net/download/HttpDownload.h"
#include "platform/files/FileApi.h"
#include "platform/files/ProfileApi.h"
#include "updater/FileDigest.h"
#include "updater/UpdaterFiles.h"

std::optional<ModuleUpdateEntry> CheckModule(const ModuleRow& row, const CString& versionList,
    const CString& moduleFolder, const CString& baseUrl, const CString& key)
{
    const CString localName = LocalModuleName(row);
    char expected[260] = {};
    // A missing section or key yields the empty default, and a value longer than 259 characters
    // comes back truncated.
    GetPrivateProfileString(kVersionListSection, row.baseName, "", expected, sizeof expected, versionList);
    const CString actual = ComputeFileDigest(moduleFolder + localName, key);
    // Plain text comparison, so an empty list value matches only an empty digest.
    if (actual == expected)
        return std::nullopt;
    return ModuleUpdateEntry { row.progressMessage, localName, baseUrl + RemoteModuleName(row), CString(expected) };
}

std::vector<ModuleUpdateEntry> CheckModules(const CString& versionList, const CString& moduleFolder,
    const CString& baseUrl, const CString& key)
{
    std::vector<ModuleUpdateEntry> entries;
    for (const ModuleRow& row : kModuleTable) {
        if (auto entry = CheckModule(row, versionList, moduleFolder, baseUrl, key))
            entries.push_back(std::move(*entry));
    }
    return entries;
}

std::optional<std::vector<ModuleUpdateEntry>> CheckPublishedModules(const CString& baseUrl,
    const CString& moduleFolder, const CString& listPath, const CString& key)
{
    CHttpDownload download;
    if (download.Download(baseUrl + kVersionListFile, listPath, TRUE) != DOWNLOAD_DONE)
        return std::nullopt;
    std::vector<ModuleUpdateEntry> entries = CheckModules(listPath, moduleFolder, baseUrl, key);
    // Reached only after a successful download; the early return on failure skips this deletion.
    DeleteFile(listPath);
    return entries;
}
