/*
 * Answers every request that no route takes from the data folder. A GET path is cut at its query
 * and percent-decoded, then checked against the [Redirect] and [Status] rules. It is then mapped
 * onto the folder one component at a time and sent whole, or in pieces when a [Pace] rule names
 * it. Rules see the decoded path, so "/a%20b" meets a rule for "/a b".
 */
#include "outside/services/ServiceContext.h"

#include "platform/base/HexDigit.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace outside {

namespace {

// The request path without its query, percent-decoded; nothing when a
// "%" is not followed by two hex digits.
std::optional<std::string> DecodedPath(const std::string& target)
{
    const std::string path = target.substr(0, target.find('?'));
    std::string decoded;
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] != '%') {
            decoded += path[i];
            continue;
        }
        // A "%" with fewer than two characters after it, or with a non-hex digit, fails the whole
        // path: "/x%4" or "/x%G1" gets 400 rather than a literal "%".
        if (i + 2 >= path.size() || HexDigitValue(path[i + 1]) < 0 || HexDigitValue(path[i + 2]) < 0)
            return std::nullopt;
        decoded += static_cast<char>(HexDigitValue(path[i + 1]) * 16 + HexDigitValue(path[i + 2]));
        i += 2;
    }
    return decoded;
}

// The file of the data folder that `path` names, or nothing when a
// component is empty, "." or ".." (the folder's tree is all it serves).
std::optional<std::filesystem::path> FileOf(const std::filesystem::path& folder, const std::string& path)
{
    if (path.empty() || path.front() != '/')
        return std::nullopt;
    std::filesystem::path file = folder;
    std::stringstream parts(path.substr(1));
    std::string part;
    while (std::getline(parts, part, '/')) {
        // This runs on the decoded path, so "%2e%2e" arrives here as ".." and is refused; a
        // doubled or trailing slash gives an empty part and is refused too.
        if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string::npos)
            return std::nullopt;
        file /= part;
    }
    return file;
}

testsupport::HttpReply ServeFile(const std::filesystem::path& file, const std::optional<PaceRule>& pace)
{
    struct stat info {};
    // A folder and a missing file both get 404; the file's modification time goes into the reply
    // with its bytes.
    if (stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return testsupport::HttpReply::Status(404, "Not Found");
    std::ifstream in(file, std::ios::binary);
    std::ostringstream body;
    body << in.rdbuf();
    testsupport::HttpReply reply = testsupport::HttpReply::File(body.str(), info.st_mtime);
    if (pace) {
        reply.pieceBytes = pace->pieceBytes;
        reply.pace = pace->pause;
    }
    return reply;
}

} // namespace

void InstallDataFolder(ServiceContext& context)
{
    context.server.Fallback([folder = context.dataFolder, settings = context.settings](const testsupport::HttpRequest& request) {
        if (request.method != "GET")
            return testsupport::HttpReply::Status(405, "Method Not Allowed");
        const std::optional<std::string> path = DecodedPath(request.path);
        if (!path)
            return testsupport::HttpReply::Status(400, "Bad Request");
        // Redirect wins over Status, and both win over a file, so a rule can answer for a path
        // that has no file.
        if (std::optional<RedirectRule> redirect = settings.RedirectFor(*path))
            return testsupport::HttpReply::Redirect(redirect->status, redirect->location);
        if (std::optional<int> status = settings.StatusFor(*path))
            return testsupport::HttpReply::Status(*status, "Scripted");
        const std::optional<std::filesystem::path> file = FileOf(folder, *path);
        // The settings file holds the services' keys.
        if (!file || *file == folder / kSettingsFileName)
            return testsupport::HttpReply::Status(404, "Not Found");
        return ServeFile(*file, settings.PaceFor(*path));
    });
}

} // namespace outside
