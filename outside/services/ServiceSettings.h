#pragma once

// The settings of the box's services program, read once at start from the
// data folder's "services.ini" (section names below), each of them a plain
// "name=value" list:
//
//   [Settings]  named values: the form services' key parts and answers
//   [Redirect]  /path=<status> <location>   (301, 302, 303 or 307)
//   [Status]    /path=<status>              answered with an empty body
//   [Pace]      /path=<bytes> <milliseconds> the body in pieces, with pauses
//
// Paths in the rule sections are request paths without the query, matched
// without regard to ASCII case as the profile functions match key names.
// Thread-safe once read (nothing changes it).

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace outside {

constexpr char kSettingsFileName[] = "services.ini";

struct RedirectRule {
    int status = 302;
    std::string location;
};

struct PaceRule {
    std::size_t pieceBytes = 0;
    std::chrono::milliseconds pause { 0 };
};

class ServiceSettings {
public:
    // A missing file gives no settings and no rules.
    static ServiceSettings Read(const std::filesystem::path& file);

    // The value of [Settings] `name` when it is there and not empty, else
    // `fallback`.
    std::string Get(const std::string& name, const std::string& fallback = {}) const;

    std::optional<RedirectRule> RedirectFor(const std::string& path) const;
    std::optional<int> StatusFor(const std::string& path) const;
    std::optional<PaceRule> PaceFor(const std::string& path) const;

private:
    using Section = std::map<std::string, std::string>;
    static std::optional<std::string> Find(const Section& section, const std::string& key);

    Section m_settings;
    Section m_redirects;
    Section m_statuses;
    Section m_paces;
};

} // namespace outside
