#pragma once

// The publisher of an update folder, as the update server holds it: every
// module of the updater's table found in a folder of new modules, copied
// under its name on the server ("Start.exe" for the host's "Travik.exe"),
// the version list "Quenmark.dll" with each module's keyed digest (computed
// with the updater's own settings), and the change log "Ostrell.dll".

#include <filesystem>
#include <string>
#include <vector>

namespace outside {

struct PublishedModule {
    std::string localName;
    std::string remoteName;
    std::string digest;
};

// `changeLog` is GBK text; its lines get CR LF endings. Modules of the
// table that the folder lacks are left out of the list. Throws
// std::runtime_error when a file cannot be written.
std::vector<PublishedModule> PublishUpdate(const std::filesystem::path& modules, const std::filesystem::path& updateFolder,
    const std::string& changeLog);

} // namespace outside
