/*
 * Builds an update folder from a folder of new modules: for each row of the module table whose
 * local file exists, it copies the file under its server name, computes its keyed digest and
 * records it in the version list under the row's base name. It then writes the change log and
 * returns the published modules in table order.
 */
#include "outside/publisher/UpdatePublisher.h"

#include "platform/files/PathMapping.h"
#include "platform/files/ProfileApi.h"
#include "updater/DigestSettings.h"
#include "updater/FileDigest.h"
#include "updater/ModuleTable.h"
#include "updater/UpdaterFiles.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace outside {

namespace {

std::string WithCrLf(const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    std::string result;
    // A trailing CR is dropped before CR LF is added, so "a\r\nb" becomes "a\r\nb\r\n" without a
    // doubled CR; empty text gives an empty file.
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        result += line + "\r\n";
    }
    return result;
}

} // namespace

std::vector<PublishedModule> PublishUpdate(const std::filesystem::path& modules, const std::filesystem::path& updateFolder,
    const std::string& changeLog)
{
    std::filesystem::create_directories(updateFolder);
    const std::filesystem::path list = updateFolder / kVersionListFile;
    // The list is rebuilt from scratch, so entries from an earlier run for modules now absent do
    // not survive.
    std::filesystem::remove(list);
    std::vector<PublishedModule> published;
    for (const ModuleRow& row : kModuleTable) {
        const std::filesystem::path source = modules / LocalModuleName(row).str();
        if (!std::filesystem::is_regular_file(source))
            continue;
        PublishedModule module { LocalModuleName(row).str(), RemoteModuleName(row).str(), {} };
        std::filesystem::copy_file(source, updateFolder / module.remoteName, std::filesystem::copy_options::overwrite_existing);
        module.digest = ComputeFileDigest(platform::SystemPath(source.string()), CurrentDigestKey()).str();
        // A failed write stops with an exception and leaves the files copied so far in place.
        if (!WritePrivateProfileString(kVersionListSection, row.baseName, module.digest.c_str(), platform::SystemPath(list.string())))
            throw std::runtime_error("cannot write " + list.string());
        published.push_back(std::move(module));
    }
    std::ofstream(updateFolder / kChangeLogFile, std::ios::binary) << WithCrLf(changeLog);
    return published;
}

} // namespace outside
