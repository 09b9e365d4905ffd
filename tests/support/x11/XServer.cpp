/*
 * Starts and stops the X-side peers that tests use: an Xvfb server, an openbox window manager, and
 * short-lived X command-line programs. Each runs as a posix_spawn child with an environment built
 * from this process's own. Xvfb and openbox live as long as their objects, and the destructors
 * signal and reap them. RunXProgram runs one program to its end under a time limit and collects
 * its exit code and output; PressUntilClosed and XScreenshot build on it. A missing program, a
 * failed start or a timeout becomes a PeerError.
 */
#include "tests/support/x11/XServer.h"

#include "tests/support/process/Waiting.h"
#include "tests/support/x11/ScreenMatch.h"
#include "tests/support/x11/XClient.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace testsupport {

namespace {

// Bounds how long Xvfb may take to report its display and how long openbox may take to manage its
// first window.
constexpr auto kStartLimit = std::chrono::seconds(20);
// The most any single RunXProgram child may run before it is killed.
constexpr auto kRunLimit = std::chrono::seconds(60);

// The program's full path on PATH, or empty.
std::string FindProgram(const std::string& name)
{
    // A name containing '/' is used as given and is not searched on PATH.
    if (name.find('/') != std::string::npos)
        return access(name.c_str(), X_OK) == 0 ? name : std::string();
    const char* path = std::getenv("PATH");
    // Without PATH, falls back to /usr/bin and /bin.
    std::string folders = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // The loop runs while start <= size, so a trailing empty segment is visited too. Empty
    // segments are skipped, not read as the current folder. For example, "/usr/bin::/bin" tries
    // /usr/bin/<name>, then /bin/<name>.
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        std::string folder = folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string candidate = folder + "/" + name;
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return {};
}

std::string RequireProgram(const std::string& name)
{
    std::string program = FindProgram(name);
    if (program.empty())
        throw PeerError("X peer " + name + " is missing: install it (run scripts/setup)");
    return program;
}

std::string NameOf(const std::string& entry)
{
    // An entry without '=' is its own name.
    return entry.substr(0, entry.find('='));
}

// The environment with DISPLAY set to `display`, then the changes applied
// in their order.
std::vector<std::string> EnvironmentFor(const std::string& display, const std::vector<std::string>& changes)
{
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry)
        variables.emplace_back(*entry);
    // DISPLAY goes first, so a change naming DISPLAY overrides it.
    std::vector<std::string> all { "DISPLAY=" + display };
    all.insert(all.end(), changes.begin(), changes.end());
    for (const std::string& change : all) {
        std::string name = NameOf(change);
        // Drops every inherited entry of that name. A change without '=' therefore only unsets:
        // {"FOO"} removes FOO, and {"FOO=1"} replaces it.
        std::erase_if(variables, [&](const std::string& variable) { return NameOf(variable) == name; });
        if (change.find('=') != std::string::npos)
            variables.push_back(change);
    }
    return variables;
}

std::string ReadAndRemove(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return text;
}

std::vector<char*> Pointers(std::vector<std::string>& strings)
{
    // The pointers point into `strings`' buffers, so those strings must outlive the spawn and stay
    // unchanged. The trailing null ends the list as argv and envp need.
    std::vector<char*> pointers;
    for (std::string& text : strings)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Starts `arguments` (the program's full path first) with nothing on its
// standard streams and `readyFd`, when given, as its descriptor 3; -1 when
// it cannot be started.
pid_t StartQuietly(std::vector<std::string> arguments, std::vector<std::string> environment, int readyFd = -1)
{
    std::vector<char*> argv = Pointers(arguments);
    std::vector<char*> envp = Pointers(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (readyFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, readyFd, 3);
    pid_t pid = -1;
    // posix_spawn does not search PATH, which is why the full path comes first.
    int failed = posix_spawn(&pid, arguments[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? pid : -1;
}

} // namespace

std::vector<std::string> DesktopEnvironment(const std::string& display)
{
    return { "DISPLAY=" + display, "TRAVIK_DISPLAY=" };
}

XvfbServer::XvfbServer(int width, int height)
{
    std::string program = RequireProgram("Xvfb");
    int ready[2] = { -1, -1 };
    // Both ends are close-on-exec, so only the dup2'd copy reaches Xvfb.
    if (pipe2(ready, O_CLOEXEC) != 0)
        throw PeerError("Xvfb: no pipe");
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    // -displayfd 3 lets Xvfb pick a free display and write its number to descriptor 3. -noreset
    // keeps it from resetting when its last client leaves. For example, 1280 by 768 gives the
    // screen "1280x768x24".
    m_pid = StartQuietly({ program, "-displayfd", "3", "-screen", "0",
                             std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp", "-noreset" },
        environment, ready[1]);
    // Closing the parent's write end means a dead Xvfb makes read() return 0, so the wait fails
    // instead of blocking.
    close(ready[1]);
    if (m_pid < 0) {
        close(ready[0]);
        throw PeerError("Xvfb could not be started");
    }
    // Xvfb writes its display number once it accepts connections.
    std::string number;
    auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    // Reads one byte at a time, each polled with the time left, until a newline. For example,
    // "1\n" gives ":1".
    while (number.empty() || number.back() != '\n') {
        pollfd fd { ready[0], POLLIN, 0 };
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        char byte = 0;
        if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) <= 0 || read(ready[0], &byte, 1) != 1) {
            close(ready[0]);
            throw PeerError("Xvfb did not come up");
        }
        number.push_back(byte);
    }
    close(ready[0]);
    number.pop_back();
    m_name = ":" + number;
}

XvfbServer::~XvfbServer()
{
    // Skips cleanup when no process was started.
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    int status = 0;
    waitpid(m_pid, &status, 0);
}

WindowManager::WindowManager(const std::string& display)
{
    // Config and cache folders under m_home keep openbox away from the user's own settings.
    // --sm-disable stops it from contacting a session manager.
    m_pid = StartQuietly({ RequireProgram("openbox"), "--sm-disable" },
        EnvironmentFor(display, { "XDG_CONFIG_HOME=" + m_home.Native("config"), "XDG_CACHE_HOME=" + m_home.Native("cache") }));
    if (m_pid < 0)
        throw PeerError("openbox could not be started");
    // It puts its check window up before it reads its settings and fonts;
    // it is ready once it manages a window.
    XClient client(display);
    xcb_window_t probe = xcb_generate_id(client.get());
    xcb_create_window(client.get(), XCB_COPY_FROM_PARENT, probe, client.Root(), 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
        XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_map_window(client.get(), probe);
    // A window manager sets WM_STATE on a window it manages (ICCCM). Its 32-bit value therefore
    // marks openbox as ready.
    bool ready = client.WaitUntil([&] { return !client.CardinalsProperty(probe, "WM_STATE").empty(); },
        static_cast<int>(std::chrono::milliseconds(kStartLimit).count()));
    xcb_destroy_window(client.get(), probe);
    client.Sync();
    if (!ready) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        throw PeerError("openbox did not come up");
    }
}

WindowManager::~WindowManager()
{
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
}

XProgramRun RunXProgram(const std::string& display, const std::vector<std::string>& arguments, const XProgramOptions& options)
{
    std::string program = RequireProgram(arguments.at(0));
    // Copies are needed because Pointers hands out mutable pointers into the strings. argv[0]
    // stays the name as given, while the spawn uses the resolved path.
    std::vector<std::string> argumentCopies = arguments;
    std::vector<char*> argv = Pointers(argumentCopies);
    std::vector<std::string> environment = EnvironmentFor(display, options.environment);
    std::vector<char*> envp = Pointers(environment);
    // The scratch names carry this process's id. Standard output goes there unless the caller
    // names its own file.
    std::string scratch = (std::filesystem::temp_directory_path() / ("travik-x-run-" + std::to_string(getpid()))).string();
    std::filesystem::path output = options.outputFile.empty() ? std::filesystem::path(scratch + ".out") : options.outputFile;
    std::filesystem::path errors = scratch + ".err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        throw PeerError("X peer " + arguments[0] + " could not be started");
    auto deadline = std::chrono::steady_clock::now() + kRunLimit;
    int status = 0;
    // Polls without blocking, and calls the caller's whileWaiting about every millisecond while
    // the child runs.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            throw PeerError("X peer " + arguments[0] + " did not end");
        }
        if (options.whileWaiting)
            options.whileWaiting();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    XProgramRun run;
    // A child ended by a signal reports -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // A caller-named output file is left in place for the caller; the scratch files are read and
    // removed.
    if (options.outputFile.empty())
        run.output = ReadAndRemove(output);
    run.errors = ReadAndRemove(errors);
    return run;
}

bool PressUntilClosed(const XClient& x, const std::string& display, std::uint32_t window, const std::string& key)
{
    auto shows = [&] {
        std::optional<XClient::Geometry> geometry = x.GeometryOf(window);
        return geometry && geometry->viewable;
    };
    // kHangGuard bounds the whole sequence. The result is false if the window is still viewable
    // once it passes.
    const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    while (shows()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // Fails once the window is gone, which the loop then sees.
        RunXProgram(display, { "xdotool", "key", "--window", std::to_string(window), key });
        // Gives each key press up to 1 s to close the window before pressing again.
        x.WaitUntil([&] { return !shows(); }, 1000);
    }
    return true;
}

platform::gfx::DecodedImage XScreenshot(const std::string& display, const std::filesystem::path& pngPath)
{
    // The intermediate files share pngPath's stem; for example, "x_screen.png" uses "x_screen.xwd"
    // and "x_screen.ppm".
    std::filesystem::path dump = pngPath;
    dump.replace_extension(".xwd");
    std::filesystem::path portable = pngPath;
    portable.replace_extension(".ppm");
    // The three steps run in order and stop at the first nonzero exit. xwdtopnm and pnmtopng write
    // to standard output, which is sent to the next file.
    if (RunXProgram(display, { "xwd", "-root", "-silent", "-out", dump.string() }).exitCode != 0
        || RunXProgram(display, { "xwdtopnm", dump.string() }, { .outputFile = portable }).exitCode != 0
        || RunXProgram(display, { "pnmtopng", portable.string() }, { .outputFile = pngPath }).exitCode != 0)
        throw PeerError("xwd, xwdtopnm or pnmtopng failed");
    std::filesystem::remove(dump);
    std::filesystem::remove(portable);
    // The PNG stays at pngPath, and the caller removes it.
    platform::gfx::DecodedImage image = DecodeImageFile(pngPath);
    if (image.frames.empty())
        throw PeerError("the X screenshot did not decode");
    return image;
}

} // namespace testsupport
