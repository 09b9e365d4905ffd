/*
 * Loads the four sections of "services.ini" once into maps and answers lookups from them. Each
 * lookup scans its section for the key without regard to ASCII case, then parses the value into a
 * rule, giving nothing when it does not parse.
 */
#include "outside/services/ServiceSettings.h"

#include "platform/files/PathMapping.h"
#include "platform/files/ProfileApi.h"

#include <cstdlib>
#include <sstream>
#include <strings.h>
#include <vector>

namespace outside {

namespace {

constexpr DWORD kSectionBuffer = 1 << 20;

std::map<std::string, std::string> ReadSection(const CString& file, const char* section)
{
    std::vector<char> buffer(kSectionBuffer, '\0');
    // The profile function fills the buffer with NUL-terminated "key=value" strings and returns
    // their total length. The loop walks them one string at a time, drops lines without "=", and
    // lets a later duplicate key overwrite an earlier one.
    const DWORD length = GetPrivateProfileSection(section, buffer.data(), kSectionBuffer, file);
    std::map<std::string, std::string> entries;
    for (DWORD start = 0; start < length;) {
        const std::string line(buffer.data() + start);
        start += static_cast<DWORD>(line.size()) + 1;
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            entries[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return entries;
}

} // namespace

ServiceSettings ServiceSettings::Read(const std::filesystem::path& file)
{
    ServiceSettings settings;
    if (!std::filesystem::is_regular_file(file))
        return settings;
    const CString path = platform::SystemPath(file.string());
    settings.m_settings = ReadSection(path, "Settings");
    settings.m_redirects = ReadSection(path, "Redirect");
    settings.m_statuses = ReadSection(path, "Status");
    settings.m_paces = ReadSection(path, "Pace");
    return settings;
}

std::optional<std::string> ServiceSettings::Find(const Section& section, const std::string& key)
{
    // Keys that differ only in case stay separate entries, and the first in the map's byte order
    // wins ("/A" before "/a").
    for (const auto& [name, value] : section) {
        if (strcasecmp(name.c_str(), key.c_str()) == 0)
            return value;
    }
    return std::nullopt;
}

std::string ServiceSettings::Get(const std::string& name, const std::string& fallback) const
{
    std::optional<std::string> value = Find(m_settings, name);
    return value && !value->empty() ? *value : fallback;
}

std::optional<RedirectRule> ServiceSettings::RedirectFor(const std::string& path) const
{
    std::optional<std::string> value = Find(m_redirects, path);
    if (!value)
        return std::nullopt;
    std::istringstream in(*value);
    RedirectRule rule;
    // The value is two words, as in "301 /Pages/New.html"; a location is cut at its first space,
    // and the status is taken as written.
    if (!(in >> rule.status >> rule.location))
        return std::nullopt;
    return rule;
}

std::optional<int> ServiceSettings::StatusFor(const std::string& path) const
{
    std::optional<std::string> value = Find(m_statuses, path);
    if (!value)
        return std::nullopt;
    const int status = std::atoi(value->c_str());
    // atoi gives 0 for text that is not a number, so "abc" and "700" both give no rule.
    return status >= 100 && status <= 599 ? std::optional<int>(status) : std::nullopt;
}

std::optional<PaceRule> ServiceSettings::PaceFor(const std::string& path) const
{
    std::optional<std::string> value = Find(m_paces, path);
    if (!value)
        return std::nullopt;
    std::istringstream in(*value);
    std::size_t bytes = 0;
    long pause = 0;
    // "4096 50" sends 4096-byte pieces with 50 ms between them; zero bytes or a negative pause
    // gives no rule.
    if (!(in >> bytes >> pause) || bytes == 0 || pause < 0)
        return std::nullopt;
    return PaceRule { bytes, std::chrono::milliseconds(pause) };
}

} // namespace outside
