#include "updater/DownloadRound.h"

#include <gtest/gtest.h>

namespace {

using Kind = ProgressView::Kind;

// Until every module has told its size the bar creeps (1, then 2 for good);
// then it shows the real figures.
TEST(DownloadRound, CreepsUntilEverySizeIsKnownThenShowsBytes)
{
    DownloadRound round;
    round.Reset(3);
    ProgressView view = round.OnProgress(0, 1000, 100);
    EXPECT_EQ(view.kind, Kind::Creep);
    EXPECT_EQ(view.position, 1);
    EXPECT_EQ(round.OnProgress(1, 3000, 0).position, 2);
    EXPECT_EQ(round.OnProgress(1, 3000, 500).position, 2);
    view = round.OnProgress(2, 6000, 400);
    ASSERT_EQ(view.kind, Kind::Bytes);
    EXPECT_EQ(view.totalBytes, 10000u);
    EXPECT_EQ(view.doneBytes, 1000u);
    EXPECT_EQ(view.position, 10);
    // A notification without a total only updates its counter.
    EXPECT_EQ(round.OnProgress(0, 0, 1000).kind, Kind::Unchanged);
    EXPECT_EQ(round.OnProgress(0, 1000, 1000).doneBytes, 1900u);
}

// Sums are 64-bit: module sets far above 4 GiB show true figures.
TEST(DownloadRound, LargeSetsDoNotOverflow)
{
    DownloadRound round;
    round.Reset(2);
    const std::int64_t big = 3'000'000'000;
    round.OnProgress(0, big, big);
    const ProgressView view = round.OnProgress(1, big, big / 2);
    EXPECT_EQ(view.totalBytes, 6'000'000'000u);
    EXPECT_EQ(view.doneBytes, 4'500'000'000u);
    EXPECT_EQ(view.position, 75);
}

// A module that was already current tells no size; it still counts as
// finished, so the others' figures show.
TEST(DownloadRound, CurrentModulesCountAsFinished)
{
    DownloadRound round;
    round.Reset(2);
    EXPECT_EQ(round.OnResult(0, 1), RoundOutcome::Running);
    const ProgressView view = round.OnProgress(1, 2048, 1024);
    EXPECT_EQ(view.kind, Kind::Bytes);
    EXPECT_EQ(view.position, 50);
    EXPECT_EQ(round.OnResult(1, 0), RoundOutcome::Succeeded);
}

TEST(DownloadRound, AnyFailureFailsTheRoundOnceAllAreIn)
{
    DownloadRound round;
    round.Reset(3);
    EXPECT_EQ(round.OnResult(0, 0), RoundOutcome::Running);
    EXPECT_EQ(round.OnResult(1, 7), RoundOutcome::Running);
    // With a failure and sizes missing, the bar stays as it is.
    EXPECT_EQ(round.OnProgress(2, 100, 10).kind, Kind::Bytes);
    EXPECT_EQ(round.OnResult(2, 15), RoundOutcome::Failed);
    EXPECT_EQ(round.Failures(), 2);

    round.Reset(3);
    round.OnResult(0, 6);
    EXPECT_EQ(round.OnProgress(1, 100, 10).kind, Kind::Unchanged);
}

} // namespace
