// The one place where the system's programs start.

#include "platform/kernel/Process.h"

#include "platform/base/CodePage.h"
#include "platform/base/LastError.h"
#include "platform/base/Lock.h"
#include "platform/files/PathMapping.h"
#include "platform/kernel/CommandLine.h"
#include "platform/kernel/internal/ProcessObject.h"
#include "platform/kernel/KernelObject.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

// The process's own environment, which is read to build each child's.
extern char** environ;

namespace platform {
namespace {

// Test hook. The lock is held while the filter runs, so replacing the filter waits for any call
// already in progress.
struct StartFilter {
    Lock lock;
    std::function<DWORD(std::string_view)> filter GUARDED_BY(lock);
};

StartFilter& Filter()
{
    // Never freed, so a start made during exit still finds the filter.
    static StartFilter* filter = new StartFilter;
    return *filter;
}

DWORD FilteredError(const std::string& native)
{
    StartFilter& filter = Filter();
    LockGuard guard(filter.lock);
    return filter.filter ? filter.filter(native) : 0;
}

// Any program file runs on the platform, so a downloaded one that lacks the
// execute bit gets it (for whoever may read it).
void MakeExecutable(const std::string& native)
{
    struct stat info {};
    // Stops when the file is missing, is not a regular file, or is already executable by its
    // owner.
    if (stat(native.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & S_IXUSR) != 0)
        return;
    // Example: mode 0644 gives 0644 | 0100 | (0044 >> 2 = 0011), which is 0755; mode 0600 gives
    // 0700.
    mode_t mode = info.st_mode & 07777;
    chmod(native.c_str(), mode | S_IXUSR | ((mode & (S_IRGRP | S_IROTH)) >> 2));
}

bool StartsWith(const char* entry, const std::string& prefix)
{
    // Only the prefix's length is compared, so "NAME=" matches entries for that exact variable and
    // not for a longer name.
    return std::strncmp(entry, prefix.c_str(), prefix.size()) == 0;
}

// Ours, with the line and the fingerprint of the argv it is for in place of
// any the process itself got.
std::vector<std::string> Environment(std::string_view commandLine, const std::vector<std::string>& arguments)
{
    const std::string linePrefix = std::string(kCommandLineVariable) + "=";
    const std::string ownerPrefix = std::string(kCommandLineOwnerVariable) + "=";
    std::vector<std::string> environment;
    // Inherited values of the two variables are dropped, so the child sees only the ones appended
    // below.
    for (char** entry = environ; entry && *entry; ++entry) {
        if (!StartsWith(*entry, linePrefix) && !StartsWith(*entry, ownerPrefix))
            environment.emplace_back(*entry);
    }
    std::string block;
    // Each argument is followed by a 0 byte, so {"a","bc"} gives "a\0bc\0" and argument boundaries
    // stay distinct in the fingerprint.
    for (const std::string& argument : arguments) {
        block += argument;
        block += '\0';
    }
    environment.push_back(linePrefix + std::string(commandLine));
    environment.push_back(ownerPrefix + ArgumentsFingerprint(block));
    return environment;
}

// The pointers borrow from `texts`, which must outlive their use and must not be resized; a final
// null ends the list, as exec expects.
std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

DWORD SpawnError(int error)
{
    // ENOEXEC means the file exists but is not in a format the system runs.
    return error == ENOEXEC ? ERROR_BAD_EXE_FORMAT : ErrorFromErrno(error);
}

} // namespace

StartedProgram StartProgram(const ProgramStart& start)
{
    StartedProgram started;
    std::string native = NativePath(start.program);
    // The filter sees the native path before anything touches the file.
    if (DWORD error = FilteredError(native); error != 0) {
        started.error = error;
        return started;
    }
    MakeExecutable(native);

    std::vector<std::string> arguments { native };
    // argv[0] is the native path; the rest are the parameters, split by the platform's rules and
    // converted from GBK to UTF-8.
    for (const std::string& parameter : SplitCommandLine(start.parameters))
        arguments.push_back(GbkToUtf8(parameter));
    // Built after the arguments, so the fingerprint matches exactly the argv that the child gets.
    std::vector<std::string> environment = Environment(start.commandLine, arguments);
    std::vector<char*> argv = Pointers(arguments);
    std::vector<char*> envp = Pointers(environment);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // An empty directory keeps ours; otherwise the path is converted to native and the child
    // changes into it before exec.
    std::string directory = start.directory.empty() ? std::string() : NativePath(start.directory);
    if (!directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    // Nothing of ours is inherited, whatever a descriptor's flags say.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    pid_t pid = 0;
    // posix_spawn takes a path and does no PATH search; its error comes back as the return value,
    // not in errno.
    int error = posix_spawn(&pid, native.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        started.error = SpawnError(error);
        return started;
    }
    std::shared_ptr<ProcessObject> process = ProcessObject::ForChild(pid);
    if (!process) {
        started.error = ERROR_NOT_ENOUGH_MEMORY;
        return started;
    }
    started.process = AddKernelHandle(process);
    started.processId = static_cast<DWORD>(pid);
    return started;
}

StartedHelper StartHelperProgram(const HelperStart& start)
{
    StartedHelper started;
    if (start.arguments.empty()) {
        started.error = ERROR_INVALID_PARAMETER;
        return started;
    }
    if (DWORD error = FilteredError(start.arguments.front()); error != 0) {
        started.error = error;
        return started;
    }
    std::vector<std::string> arguments = start.arguments;
    std::vector<std::string> environment;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view text(*entry);
        // An entry of ours is dropped when a requested entry has the same name, comparing the text
        // before the first '='; for example, "LANG=C" replaces our LANG.
        const bool replaced = std::any_of(start.environment.begin(), start.environment.end(), [&](const std::string& set) {
            const size_t name = set.find('=');
            return text.substr(0, text.find('=')) == std::string_view(set).substr(0, name);
        });
        if (!replaced)
            environment.emplace_back(text);
    }
    // Requested entries go last, after every entry that was kept.
    environment.insert(environment.end(), start.environment.begin(), start.environment.end());
    std::vector<char*> argv = Pointers(arguments);
    std::vector<char*> envp = Pointers(environment);

    int pipeEnds[2] = { -1, -1 };
    // Both ends are close-on-exec. The dup2 below gives the child a copy on stdout without that
    // flag, and addclosefrom closes any other descriptor.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        started.error = ErrorFromErrno(errno);
        return started;
    }
    // On each failure return below, these two close both ends of the pipe.
    ScopedFd readEnd(pipeEnds[0]);
    ScopedFd writeEnd(pipeEnds[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDOUT_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    pid_t pid = 0;
    // posix_spawnp searches PATH for a bare name, unlike StartProgram.
    int error = posix_spawnp(&pid, argv.front(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        started.error = SpawnError(error);
        return started;
    }
    // Our write end is closed so that the reader sees end of file once every holder of the child's
    // stdout has exited.
    writeEnd.reset();
    std::shared_ptr<ProcessObject> process = ProcessObject::ForChild(pid);
    if (!process) {
        started.error = ERROR_NOT_ENOUGH_MEMORY;
        return started;
    }
    // Non-blocking, so a caller reading the output never stalls while the helper is still running.
    fcntl(readEnd.get(), F_SETFL, fcntl(readEnd.get(), F_GETFL) | O_NONBLOCK);
    started.process = AddKernelHandle(process);
    started.output = std::move(readEnd);
    return started;
}

void SetProgramStartFilterForTesting(std::function<DWORD(std::string_view nativeProgram)> filter)
{
    StartFilter& state = Filter();
    LockGuard guard(state.lock);
    // Because the filter is replaced under the lock, the replacement waits for any filter call in
    // progress.
    state.filter = std::move(filter);
}

} // namespace platform
