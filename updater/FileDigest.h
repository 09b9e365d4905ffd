#pragma once

// The keyed 16-byte fingerprint of a whole file that the version list
// publishes for every module, printed as 32 lower-case hex digits. Two
// passes run over the bytes (forward, then backward), each step mixing a
// file byte, a key character chosen by that byte and two bytes of a 16-byte
// state, modulo `kDigestModulus` (DigestSettings.h). Thread-safe.

#include "platform/base/CString.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

using ModuleDigest = std::array<std::uint8_t, 16>;

// The state after both passes over `bytes`; the key must not be empty.
ModuleDigest ComputeDigest(std::span<const std::uint8_t> bytes, std::string_view key);

// The 32-character digest of the file at the system path; empty when the
// file does not exist, cannot be opened for reading or read whole, or when
// the key is empty.
CString ComputeFileDigest(const CString& path, const CString& key);
