/*
 * Computes an MD5 digest incrementally. `Reset` sets the chaining state, and each `Update`
 * overload feeds bytes that are gathered into 64-byte blocks for `Transform`. `Final` appends the
 * padding and the bit length. `Digest` and `HexDigest` run `Final` on their first use, and
 * `m_finished` keeps a later call from running it again. `Decode` and `Encode` read and write
 * words little-endian; the stream constructor calls `Reset` before feeding the stream.
 */
#include "net/cipher/Md5Digest.h"

#include "platform/base/HexDigit.h"

#include <cmath>
#include <cstring>

namespace {

// The sine table: the integer part of 2^32 * |sin(i + 1)|.
const std::array<std::uint32_t, 64>& SineTable()
{
    // Built on first use from the floating-point sine: for step 0, |sin 1| ≈ 0.84147, and times
    // 2^32 that gives 3614090360.
    static const std::array<std::uint32_t, 64> table = [] {
        std::array<std::uint32_t, 64> values {};
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<std::uint32_t>(std::floor(std::fabs(std::sin(static_cast<double>(i + 1))) * 4294967296.0));
        return values;
    }();
    return table;
}

// Four rotation amounts per round, chosen by round * 4 + step % 4.
constexpr std::array<int, 16> kShifts = { 7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21 };

constexpr std::uint32_t RotateLeft(std::uint32_t value, int count)
{
    // The counts here are always between 4 and 23, so neither shift is by 0 or 32.
    return (value << count) | (value >> (32 - count));
}

} // namespace

void CMd5Digest::Reset()
{
    m_state = { 0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476 };
    m_bitCount = { 0, 0 };
    m_buffer.fill(0);
    m_digest.fill(0);
    m_finished = false;
}

void CMd5Digest::Update(const BYTE* bytes, size_t length)
{
    // Bytes already buffered, from the low bit-count word: after 100 bytes the count is 800 bits,
    // and 100 % 64 leaves 36 buffered.
    size_t used = (m_bitCount[0] >> 3) & 0x3F;
    // The 64-bit bit count is updated before any block is processed and wraps modulo 2^64.
    const std::uint64_t bits = (std::uint64_t(m_bitCount[1]) << 32 | m_bitCount[0]) + std::uint64_t(length) * 8;
    m_bitCount = { static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32) };

    size_t offset = 0;
    // A partly full buffer is completed first: with 36 buffered and 40 new bytes, 28 fill it, it
    // is transformed, and the loop goes on from offset 28.
    if (used && used + length >= m_buffer.size()) {
        offset = m_buffer.size() - used;
        std::memcpy(m_buffer.data() + used, bytes, offset);
        Transform(m_buffer.data());
        used = 0;
    }
    // Whole blocks go straight from the input without copying; this runs only with an empty
    // buffer, so with 36 buffered and 20 new bytes all 20 are copied to position 36.
    for (; used == 0 && offset + m_buffer.size() <= length; offset += m_buffer.size())
        Transform(bytes + offset);
    if (offset < length)
        std::memcpy(m_buffer.data() + used, bytes + offset, length - offset);
}

CMd5Digest::CMd5Digest(std::ifstream& stream)
{
    Reset();
    Update(stream);
}

void CMd5Digest::Update(std::ifstream& stream)
{
    // A stream that has already failed is left open and adds nothing.
    if (stream.bad() || stream.fail())
        return;
    char block[1024];
    for (;;) {
        stream.read(block, sizeof block);
        const std::streamsize got = stream.gcount();
        if (got > 0)
            Update(reinterpret_cast<const BYTE*>(block), static_cast<size_t>(got));
        // The end sets the fail bit with the last short block; an error sets
        // it too and ends the reading the same way.
        if (!stream)
            break;
    }
    // The stream is closed after reading, so the caller cannot read on from it.
    stream.close();
}

void CMd5Digest::Update(const CString& text)
{
    Update(reinterpret_cast<const BYTE*>(text.GetString()), static_cast<size_t>(text.GetLength()));
}

void CMd5Digest::Final()
{
    BYTE lengthBytes[8];
    // The length is encoded before padding, because the padding's Update calls below advance the
    // bit count.
    Encode(m_bitCount.data(), lengthBytes, sizeof lengthBytes);
    const size_t used = (m_bitCount[0] >> 3) & 0x3F;
    // Padding brings the buffered count to 56, leaving room for the 8 length bytes: 10 buffered
    // take 46 padding bytes, while 60 buffered take 60 and spill into a second block.
    const size_t padLength = used < 56 ? 56 - used : 120 - used;
    // A 0x80 byte followed by zeros.
    static constexpr BYTE kPadding[64] = { 0x80 };
    Update(kPadding, padLength);
    Update(lengthBytes, sizeof lengthBytes);
    Encode(m_state.data(), m_digest.data(), m_digest.size());
    m_finished = true;
}

const std::array<BYTE, 16>& CMd5Digest::Digest()
{
    if (!m_finished)
        Final();
    return m_digest;
}

CString CMd5Digest::HexDigest()
{
    const auto& digest = Digest();
    return BytesToHex(digest.data(), digest.size());
}

CString CMd5Digest::BytesToHex(const BYTE* bytes, size_t length)
{
    std::string hex;
    hex.reserve(length * 2);
    for (size_t i = 0; i < length; ++i)
        platform::AppendHexByte(hex, bytes[i], platform::HexLetters::Lower);
    return CString(std::move(hex));
}

void CMd5Digest::Transform(const BYTE* block)
{
    std::uint32_t words[16];
    Decode(block, words, 64);
    const auto& sine = SineTable();
    std::uint32_t a = m_state[0];
    std::uint32_t b = m_state[1];
    std::uint32_t c = m_state[2];
    std::uint32_t d = m_state[3];
    for (int step = 0; step < 64; ++step) {
        const int round = step / 16;
        std::uint32_t mixed;
        int index;
        if (round == 0) {
            mixed = (b & c) | (~b & d);
            index = step;
        } else if (round == 1) {
            mixed = (b & d) | (c & ~d);
            // Round 1 starts at word 1 and steps by 5, so step 17 uses (85 + 1) % 16 = 6.
            index = (5 * step + 1) % 16;
        } else if (round == 2) {
            mixed = b ^ c ^ d;
            index = (3 * step + 5) % 16;
        } else {
            mixed = c ^ (b | ~d);
            index = (7 * step) % 16;
        }
        const std::uint32_t rotated = RotateLeft(a + mixed + words[index] + sine[step], kShifts[round * 4 + step % 4]);
        // The registers shift along by one each step, and only b takes the new value.
        a = d;
        d = c;
        c = b;
        b += rotated;
    }
    // The block's result is added to the running state modulo 2^32.
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

void CMd5Digest::Encode(const std::uint32_t* words, BYTE* bytes, size_t length)
{
    // Little-endian: the word 0x01020304 becomes the bytes 04 03 02 01, and a length of 16 bytes
    // takes 4 words.
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<BYTE>(words[i / 4] >> (8 * (i % 4)));
}

void CMd5Digest::Decode(const BYTE* bytes, std::uint32_t* words, size_t length)
{
    // Reads length / 4 words; Transform passes 64, which fills all 16.
    for (size_t i = 0; i < length / 4; ++i)
        words[i] = std::uint32_t(bytes[4 * i]) | (std::uint32_t(bytes[4 * i + 1]) << 8) | (std::uint32_t(bytes[4 * i + 2]) << 16)
            | (std::uint32_t(bytes[4 * i + 3]) << 24);
}
