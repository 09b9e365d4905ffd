/*
 * Opens an address in the browser program that BrowserProgram finds, started directly with the
 * address quoted as its one argument. The process handle is closed at once.
 */
#include "platform/kernel/DefaultBrowser.h"

#include "platform/files/PathMapping.h"
#include "platform/kernel/CommandLine.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/Process.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace platform {
namespace {

// The native path of the browser program; empty when there is none.
std::string BrowserProgram()
{
    const char* configured = std::getenv("BROWSER");
    std::string name = configured && *configured ? std::string(configured) : std::string("xdg-open");
    name = name.substr(0, name.find(':'));
    // A name that contains a slash is used as given, without an executable check.
    if (name.empty() || name.find('/') != std::string::npos)
        return name;
    const char* path = std::getenv("PATH");
    std::string folders = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // The "<=" visits the entry after the last colon. Empty entries are skipped rather than read
    // as the current directory. Example: with PATH "/usr/bin:/bin" and name "firefox",
    // /usr/bin/firefox is tried, then /bin/firefox, and the first executable one is returned.
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        if (!folder.empty()) {
            const std::string candidate = folder + "/" + name;
            if (access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    return {};
}

} // namespace

bool OpenInDefaultBrowser(const ShellOpenRequest& request)
{
    const std::string program = BrowserProgram();
    if (program.empty() || request.target.IsEmpty())
        return false;
    const CString systemProgram = SystemPath(program);
    // QuoteArgument makes the platform's splitting give the address back as one argument, even
    // when it holds blanks or quotes.
    const std::string parameters = QuoteArgument(request.target.view());
    const std::string line = QuoteArgument(systemProgram.view()) + " " + parameters;
    const StartedProgram started = StartProgram({ systemProgram.view(), parameters, line, "" });
    if (started.process == nullptr)
        return false;
    // The browser lives on by itself; the handle's reaper collects it.
    CloseHandle(started.process);
    return true;
}

} // namespace platform
