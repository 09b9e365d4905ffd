#include "updater/FileDigest.h"

#include "platform/files/FileIo.h"
#include "platform/kernel/KernelObject.h"
#include "updater/DigestSettings.h"

#include "net/cipher/Md5Digest.h"

#include <algorithm>
#include <vector>

namespace {

// Each step's sum, b + s + k + L, is reduced in two parts: the terms that
// depend only on the byte (b + k + L, per byte value, reduced once) and the
// state byte, which is already below the modulus. Their sum stays below
// twice the modulus, so one conditional subtraction reduces it, and the
// result equals reducing the whole sum at once.
using StepTable = std::array<std::uint32_t, 256>;

StepTable ByteTerms(std::string_view key, unsigned keyOffset, std::uint64_t length)
{
    StepTable table {};
    const std::uint64_t lengthTerm = length % kDigestModulus;
    for (unsigned b = 0; b < 256; ++b) {
        const auto k = static_cast<unsigned char>(key[(b + keyOffset) % key.size()]);
        table[b] = static_cast<std::uint32_t>((b + k + lengthTerm) % kDigestModulus);
    }
    return table;
}

inline std::uint8_t Reduce(std::uint32_t sum)
{
    return static_cast<std::uint8_t>(sum >= kDigestModulus ? sum - kDigestModulus : sum);
}

// Reads the whole file; false when it cannot be opened or read to its end.
bool ReadFileBytes(const CString& path, std::vector<std::uint8_t>& bytes)
{
    HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD high = 0;
    const DWORD low = GetFileSize(file, &high);
    const std::uint64_t size = (std::uint64_t(high) << 32) | low;
    bool whole = size < (std::uint64_t(1) << 40);
    if (whole) {
        bytes.resize(static_cast<std::size_t>(size));
        std::size_t done = 0;
        while (whole && done < bytes.size()) {
            const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
            DWORD read = 0;
            whole = ReadFile(file, bytes.data() + done, piece, &read, nullptr) && read == piece;
            done += read;
        }
    }
    CloseHandle(file);
    return whole;
}

} // namespace

ModuleDigest ComputeDigest(std::span<const std::uint8_t> bytes, std::string_view key)
{
    ModuleDigest state {};
    const std::uint64_t length = bytes.size();
    const StepTable forward = ByteTerms(key, kForwardKeyOffset, length);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned b = bytes[i];
        const std::uint32_t term = forward[b];
        const std::uint8_t v = Reduce(state[b % 16] + term);
        state[i % 16] = v;
        state[b % 16] = Reduce(v + term);
    }
    const StepTable backward = ByteTerms(key, kBackwardKeyOffset, length);
    for (std::size_t p = bytes.size(); p >= 1; --p) {
        const unsigned b = bytes[p - 1];
        const std::uint32_t term = backward[b];
        const std::size_t selected = (b + p % 16) % 16;
        const std::uint8_t v = Reduce(state[selected] + term);
        state[p % 16] = v;
        state[selected] = Reduce(v + term);
    }
    return state;
}

CString ComputeFileDigest(const CString& path, const CString& key)
{
    if (key.IsEmpty())
        return CString();
    std::vector<std::uint8_t> bytes;
    if (!ReadFileBytes(path, bytes))
        return CString();
    const ModuleDigest state = ComputeDigest(bytes, key.view());
    return CMd5Digest::BytesToHex(state.data(), state.size());
}
