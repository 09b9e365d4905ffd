/*
 * Keeps one round of downloads up to date from progress and result messages, per slot. OnProgress
 * stores each slot's bytes and adds a slot's total only on its first sized report. OnResult counts
 * successes and failures, and marks a success as sized if that slot never reported a total. Reset
 * must run before each round, with its entry count.
 */
#include "updater/DownloadRound.h"

#include <algorithm>
#include <numeric>

void DownloadRound::Reset(std::size_t entries)
{
    m_entries = entries;
    m_sized = 0;
    m_successes = 0;
    m_failures = 0;
    m_totalBytes = 0;
    m_counters.fill(0);
    m_first.fill(true);
}

ProgressView DownloadRound::OnProgress(std::size_t slot, std::int64_t total, std::int64_t done)
{
    m_counters[slot] = done > 0 ? static_cast<std::uint64_t>(done) : 0;
    if (total <= 0)
        return {};
    if (m_first[slot]) {
        ++m_sized;
        m_totalBytes += static_cast<std::uint64_t>(total);
        m_first[slot] = false;
    }
    return CurrentView();
}

ProgressView DownloadRound::CurrentView()
{
    const std::size_t failures = static_cast<std::size_t>(m_failures);
    const std::size_t finished = static_cast<std::size_t>(m_successes) + failures;
    // Real byte figures show only once every entry is sized or failed, or once all have finished.
    // Before that, the bar creeps up to at most 2, and after a failure it stays unchanged.
    if (m_sized + failures == m_entries || finished == m_entries) {
        ProgressView view { ProgressView::Kind::Bytes };
        view.doneBytes = std::accumulate(m_counters.begin(), m_counters.end(), std::uint64_t(0));
        view.totalBytes = m_totalBytes;
        // Clamped to 100. For example, 300 of 1200 bytes gives 25, and a zero total gives 0 rather
        // than a division by zero.
        view.position = m_totalBytes ? static_cast<int>(std::min<std::uint64_t>(view.doneBytes * 100 / m_totalBytes, 100)) : 0;
        return view;
    }
    if (m_failures == 0) {
        ProgressView view { ProgressView::Kind::Creep };
        m_creep = std::min(m_creep + 1, 2);
        view.position = m_creep;
        return view;
    }
    return {};
}

RoundOutcome DownloadRound::OnResult(std::size_t slot, int result)
{
    if (result == 0 || result == 1) {
        ++m_successes;
        if (m_first[slot]) {
            ++m_sized;
            m_first[slot] = false;
        }
    } else {
        ++m_failures;
    }
    if (static_cast<std::size_t>(m_successes + m_failures) < m_entries)
        return RoundOutcome::Running;
    return m_failures == 0 ? RoundOutcome::Succeeded : RoundOutcome::Failed;
}
