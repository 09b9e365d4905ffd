#pragma once

// How many rounds a kill-at-random-moments test runs. The normal build runs
// the full count; the sanitizer builds run a fifth of it, since they are there
// to catch memory and thread faults on the same paths, and each started
// program costs them several times as much.

namespace testsupport {

constexpr int SoakRounds(int fullCount)
{
#if defined(TRAVIK_SANITIZED_BUILD)
    return fullCount / 5 > 0 ? fullCount / 5 : 1;
#else
    return fullCount;
#endif
}

} // namespace testsupport
