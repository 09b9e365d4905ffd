#include "updater/FileDigest.h"

#include "platform/base/LastError.h"
#include "platform/files/FileIo.h"
#include "platform/kernel/KernelObject.h"
#include "updater/DigestSettings.h"

#include "net/cipher/Md5Digest.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

// A step's two sums, b + s + k + L and b + v + k + L, each reduced modulo
// the modulus, depend only on the byte b and on one state value (s or v,
// both below the modulus). One pass looks them up in a table of 256 rows,
// one per byte value, giving (state value + the byte's terms) reduced, so a
// step is two lookups; the results equal reducing the whole sums.
class StepTable {
public:
    StepTable(std::string_view key, unsigned keyOffset, std::uint64_t length)
        : m_rows(std::make_unique<Values[]>(256))
    {
        const std::uint64_t lengthTerm = length % kDigestModulus;
        for (unsigned b = 0; b < 256; ++b) {
            const auto k = static_cast<unsigned char>(key[(b + keyOffset) % key.size()]);
            const unsigned terms = static_cast<unsigned>((b + k + lengthTerm) % kDigestModulus);
            for (unsigned value = 0; value < kDigestModulus; ++value)
                m_rows[b][value] = static_cast<std::uint8_t>((value + terms) % kDigestModulus);
        }
    }

    const std::uint8_t* Row(unsigned b) const { return m_rows[b].data(); }

private:
    using Values = std::array<std::uint8_t, 256>;
    std::unique_ptr<Values[]> m_rows;
};

// One pass's step: `slot` is the step's own state byte (the position's),
// `selected` the one the byte picks.
inline void Step(ModuleDigest& state, const std::uint8_t* row, unsigned slot, unsigned selected)
{
    const std::uint8_t v = row[state[selected]];
    state[slot] = v;
    state[selected] = row[v];
}

// The forward pass over `bytes`, which start at a file position that is a
// multiple of 16, so that position i's slot is i % 16 here too. Sixteen
// steps at a time, so that the slots are constants.
void ForwardPass(ModuleDigest& state, const StepTable& table, std::span<const std::uint8_t> bytes)
{
    std::size_t i = 0;
    for (; i + 16 <= bytes.size(); i += 16) {
        const std::uint8_t* block = bytes.data() + i;
        for (unsigned slot = 0; slot < 16; ++slot)
            Step(state, table.Row(block[slot]), slot, block[slot] % 16);
    }
    for (; i < bytes.size(); ++i)
        Step(state, table.Row(bytes[i]), i % 16, bytes[i] % 16);
}

// The backward pass over `bytes`, which start at a file position that is a
// multiple of 16: the 1-based position p of bytes[p - 1] has p % 16 here
// too. The steps left over at the end run first, then sixteen at a time.
void BackwardPass(ModuleDigest& state, const StepTable& table, std::span<const std::uint8_t> bytes)
{
    std::size_t p = bytes.size();
    for (; p >= 1 && p % 16 != 0; --p) {
        const unsigned b = bytes[p - 1];
        Step(state, table.Row(b), p % 16, (b + p % 16) % 16);
    }
    // p is a multiple of 16: positions p down to p - 15 have the slots 0,
    // then 15 down to 1.
    for (; p >= 16; p -= 16) {
        const std::uint8_t* block = bytes.data() + p - 16;
        Step(state, table.Row(block[15]), 0, block[15] % 16);
        for (unsigned slot = 15; slot >= 1; --slot)
            Step(state, table.Row(block[slot - 1]), slot, (block[slot - 1] + slot) % 16);
    }
}

// Reads `bytes.size()` bytes at `position`; false when the file ends first
// or cannot be read.
bool ReadAt(HANDLE file, std::uint64_t position, std::span<std::uint8_t> bytes)
{
    LONG high = static_cast<LONG>(position >> 32);
    SetLastError(ERROR_SUCCESS);
    if (SetFilePointer(file, static_cast<LONG>(position & 0xFFFFFFFF), &high, FILE_BEGIN) == INVALID_SET_FILE_POINTER
        && GetLastError() != ERROR_SUCCESS)
        return false;
    DWORD read = 0;
    return ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) && read == bytes.size();
}

// The file is read in pieces of this size (a multiple of 16), forward for
// the first pass and from its end for the second, so that a large file
// needs no memory of its size.
constexpr std::size_t kPieceBytes = std::size_t(1) << 20;

std::optional<ModuleDigest> DigestOfFile(HANDLE file, std::string_view key)
{
    DWORD high = 0;
    SetLastError(ERROR_SUCCESS);
    const DWORD low = GetFileSize(file, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS)
        return std::nullopt;
    const std::uint64_t length = (std::uint64_t(high) << 32) | low;
    std::vector<std::uint8_t> piece(static_cast<std::size_t>(std::min<std::uint64_t>(length, kPieceBytes)));
    ModuleDigest state {};
    {
        const StepTable forward(key, kForwardKeyOffset, length);
        for (std::uint64_t at = 0; at < length; at += kPieceBytes) {
            const std::span<std::uint8_t> bytes(piece.data(), static_cast<std::size_t>(std::min<std::uint64_t>(length - at, kPieceBytes)));
            if (!ReadAt(file, at, bytes))
                return std::nullopt;
            ForwardPass(state, forward, bytes);
        }
    }
    const StepTable backward(key, kBackwardKeyOffset, length);
    for (std::uint64_t end = length; end > 0;) {
        // The last piece starts at a multiple of the piece size; the others
        // are whole.
        const std::uint64_t start = (end - 1) / kPieceBytes * kPieceBytes;
        const std::span<std::uint8_t> bytes(piece.data(), static_cast<std::size_t>(end - start));
        if (!ReadAt(file, start, bytes))
            return std::nullopt;
        BackwardPass(state, backward, bytes);
        end = start;
    }
    return state;
}

} // namespace

ModuleDigest ComputeDigest(std::span<const std::uint8_t> bytes, std::string_view key)
{
    ModuleDigest state {};
    ForwardPass(state, StepTable(key, kForwardKeyOffset, bytes.size()), bytes);
    BackwardPass(state, StepTable(key, kBackwardKeyOffset, bytes.size()), bytes);
    return state;
}

CString ComputeFileDigest(const CString& path, const CString& key)
{
    if (key.IsEmpty())
        return CString();
    HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return CString();
    const std::optional<ModuleDigest> state = DigestOfFile(file, key.view());
    CloseHandle(file);
    return state ? CMd5Digest::BytesToHex(state->data(), state->size()) : CString();
}
