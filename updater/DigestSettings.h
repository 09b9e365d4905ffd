#pragma once

// The settings of the keyed module digest, shared by the updater and by the
// tool that publishes the version list: both must compute the same value
// for the same file, so they read them from this one header.
//
// The key is a built-in setting that the environment variable
// TRAVIK_UPDATE_DIGEST_KEY replaces when it is set and not empty; it is
// never logged. The modulus and the two key offsets are fixed numbers of the
// mixing and are not settings.

#include "platform/base/CString.h"

// 19 printable ASCII characters.
constexpr char kBuiltInDigestKey[] = "Quenmark#Digest@716";
// Every state byte stays below it.
constexpr unsigned kDigestModulus = 251;
// Added to the file byte before it picks the key character, per pass.
constexpr unsigned kForwardKeyOffset = 7;
constexpr unsigned kBackwardKeyOffset = 3;

static_assert(sizeof(kBuiltInDigestKey) - 1 == 19);
static_assert(kDigestModulus < 256 && kForwardKeyOffset != kBackwardKeyOffset);

// The key in force for this process, read once. Thread-safe.
const CString& CurrentDigestKey();
