#pragma once

// The debugger output channel, the system's only diagnostics. Text goes to
// standard error when the environment variable TRAVIK_DEBUG is set to a
// non-empty value other than "0", and to every active `DebugCapture`.
// Never pass keys, passwords or tokens through it. Thread-safe.

#include "platform/base/WinTypes.h"

#include <string>
#include <vector>

void OutputDebugStringA(LPCSTR text);
#define OutputDebugString OutputDebugStringA

// Formats at most 1024 bytes (longer output is cut) and writes them.
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace platform {

constexpr size_t kDebugPrintfLimit = 1024;

// Collects everything written to the channel while it lives (from every
// thread), one entry per write.
class DebugCapture {
public:
    DebugCapture();
    ~DebugCapture();
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;

    std::vector<std::string> Entries() const;
    // All entries joined, for "contains" checks.
    std::string Text() const;

private:
    int m_id;
};

} // namespace platform
