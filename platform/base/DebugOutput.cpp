/*
 * Routes debug text through one process-wide channel. OutputDebugStringA copies each write into
 * every live capture's list under the channel lock and, when enabled, to standard error;
 * DebugPrintf formats into a bounded stack buffer and goes through it. A DebugCapture registers an
 * id when made and drops its list when destroyed, so it sees only writes made in between.
 */
#include "platform/base/DebugOutput.h"

#include "platform/base/Lock.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// Each capture's list is keyed by the id it took from nextId when it was made.
struct Channel {
    platform::Lock lock;
    std::map<int, std::vector<std::string>> captures GUARDED_BY(lock);
    int nextId GUARDED_BY(lock) = 1;
    // Set once when the channel is made.
    bool toStderr = false;
};

Channel& TheChannel()
{
    // Allocated once and never deleted, so writes made during static destruction still find it;
    // the environment is read only here, on first use.
    static auto* channel = [] {
        auto* created = new Channel;
        const char* flag = std::getenv("TRAVIK_DEBUG");
        created->toStderr = flag && *flag && std::strcmp(flag, "0") != 0;
        return created;
    }();
    return *channel;
}

} // namespace

void OutputDebugStringA(LPCSTR text)
{
    if (!text)
        return;
    auto& channel = TheChannel();
    platform::LockGuard guard(channel.lock);
    // The copying and the stderr write both happen under the lock, so entries from different
    // threads keep one order in every capture.
    for (auto& [id, entries] : channel.captures)
        entries.emplace_back(text);
    if (channel.toStderr)
        std::fputs(text, stderr);
}

void DebugPrintf(const char* format, ...)
{
    char buffer[platform::kDebugPrintfLimit + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    buffer[platform::kDebugPrintfLimit] = '\0';
    OutputDebugStringA(buffer);
}

namespace platform {

DebugCapture::DebugCapture()
{
    auto& channel = TheChannel();
    platform::LockGuard guard(channel.lock);
    m_id = channel.nextId++;
    channel.captures[m_id];
}

DebugCapture::~DebugCapture()
{
    auto& channel = TheChannel();
    platform::LockGuard guard(channel.lock);
    channel.captures.erase(m_id);
}

std::vector<std::string> DebugCapture::Entries() const
{
    auto& channel = TheChannel();
    platform::LockGuard guard(channel.lock);
    return channel.captures[m_id];
}

std::string DebugCapture::Text() const
{
    std::string joined;
    for (const auto& entry : Entries())
        joined += entry;
    return joined;
}

} // namespace platform
