#pragma once

// The bookkeeping of one attempt's downloads: which modules have told their
// size, the bytes done per progress message, and the results so far. Sums
// are 64-bit, so module sets of any size show true figures. UI-thread class
// (it lives in the dialog and is fed by its message handlers).

#include "updater/ModuleTable.h"

#include <array>
#include <cstddef>
#include <cstdint>

struct ProgressView {
    enum class Kind {
        Unchanged,
        // Every module has told its size: the real figures.
        Bytes,
        // Sizes are still coming in: a small creeping start.
        Creep,
    };
    Kind kind = Kind::Unchanged;
    int position = 0; // 0 to 100
    std::uint64_t doneBytes = 0;
    std::uint64_t totalBytes = 0;
};

enum class RoundOutcome {
    Running,
    Succeeded,
    Failed,
};

class DownloadRound {
public:
    // A new attempt with `entries` downloads.
    void Reset(std::size_t entries);

    // A progress notification of the module with that counter: its bytes in
    // file and the total length of its file.
    ProgressView OnProgress(std::size_t slot, std::int64_t total, std::int64_t done);
    // A download result (0 and 1 are successes). A module that succeeds
    // without ever telling its size (already current) counts as sized.
    RoundOutcome OnResult(std::size_t slot, int result);

    std::size_t Entries() const { return m_entries; }
    int Failures() const { return m_failures; }

private:
    ProgressView CurrentView();

    std::size_t m_entries = 0;
    std::size_t m_sized = 0;
    int m_successes = 0;
    int m_failures = 0;
    std::uint64_t m_totalBytes = 0;
    std::array<std::uint64_t, kProgressSlots> m_counters {};
    std::array<bool, kProgressSlots> m_first {};
    // Program-wide in effect: it is not reset between attempts.
    int m_creep = 0;
};
