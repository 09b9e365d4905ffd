/*
 * Implements Blowfish enciphering with ECB, CBC and CFB-64 over 8-byte big-endian blocks, plus hex
 * wrappers. `Initialize` derives the P array and S-boxes from the key, and `EncipherBlock` and
 * `DecipherBlock` run the 16-round network over those tables. `Encipher` and `Decipher` walk a
 * buffer block by block, chaining through `m_chainVector`, which `RestartChain` resets from
 * `m_initVector` at the start of each call. `EncipherToHex` and `DecipherFromHex` pad to whole
 * blocks around those calls. `Initialize` must run first, since until then the tables hold zeros.
 */
#include "net/cipher/BlowfishCipher.h"

#include "net/cipher/internal/BlowfishTables.h"
#include "platform/base/HexDigit.h"

#include <cstring>

namespace {

constexpr int kRounds = 16;

void CheckBufferLength(size_t length)
{
    // Rejects 0 and any length that is not a multiple of 8, such as 12; every mode works on whole
    // blocks only.
    if (length == 0 || length % CBlowfishCipher::kBlockSize != 0)
        throw CBlowfishException("Incorrect buffer length");
}

} // namespace

void LoadBlockBigEndian(const BYTE* bytes, std::uint32_t& left, std::uint32_t& right)
{
    // Bytes 0 to 3 form the left word, most significant first, so bytes 01 02 03 04 give
    // 0x01020304.
    left = (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) | bytes[3];
    right = (std::uint32_t(bytes[4]) << 24) | (std::uint32_t(bytes[5]) << 16) | (std::uint32_t(bytes[6]) << 8) | bytes[7];
}

void StoreBlockBigEndian(std::uint32_t left, std::uint32_t right, BYTE* bytes)
{
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<BYTE>(left >> (24 - 8 * i));
        bytes[4 + i] = static_cast<BYTE>(right >> (24 - 8 * i));
    }
}

void CBlowfishCipher::Initialize(const BYTE* key, size_t keyLength, const BYTE* initBlock)
{
    // The key loop below indexes `key` and takes `next` modulo `keyLength`, so it needs at least
    // one byte.
    if (keyLength == 0 || !key)
        throw CBlowfishException("Incorrect key length");
    if (keyLength > kMaxKeyLength)
        keyLength = kMaxKeyLength;

    m_initVector = { 0, 0 };
    // A null `initBlock` leaves both vectors at zero.
    if (initBlock)
        LoadBlockBigEndian(initBlock, m_initVector[0], m_initVector[1]);
    m_chainVector = m_initVector;

    m_s = net::kBlowfishInitialS;
    size_t next = 0;
    // The key is cycled byte by byte across all 18 words: with the 3-byte key "abc", the first
    // word is built from a, b, c, a, and `next` carries on from b for the second word.
    for (size_t i = 0; i < m_p.size(); ++i) {
        std::uint32_t word = 0;
        for (int b = 0; b < 4; ++b) {
            word = (word << 8) | key[next];
            next = (next + 1) % keyLength;
        }
        m_p[i] = net::kBlowfishInitialP[i] ^ word;
    }

    // A zero block is enciphered over and over, each output replacing the next two table entries,
    // so later encipherings already use the entries just written: 9 calls fill P and 512 fill the
    // S-boxes, 521 in all, and reordering them changes every table.
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    for (size_t i = 0; i < m_p.size(); i += 2) {
        EncipherBlock(left, right);
        m_p[i] = left;
        m_p[i + 1] = right;
    }
    for (auto& box : m_s) {
        for (size_t i = 0; i < box.size(); i += 2) {
            EncipherBlock(left, right);
            box[i] = left;
            box[i + 1] = right;
        }
    }
}

std::uint32_t CBlowfishCipher::RoundFunction(std::uint32_t value) const
{
    // Splits the word into four bytes, most significant first, each indexing its own S-box: ((S0 +
    // S1) ^ S2) + S3, with the additions wrapping modulo 2^32.
    std::uint32_t result = m_s[0][value >> 24] + m_s[1][(value >> 16) & 0xFF];
    return (result ^ m_s[2][(value >> 8) & 0xFF]) + m_s[3][value & 0xFF];
}

void CBlowfishCipher::EncipherBlock(std::uint32_t& left, std::uint32_t& right) const
{
    std::uint32_t l = left;
    std::uint32_t r = right;
    // Each pass does two rounds with P[round] and P[round + 1], so the passes use P[0] to P[15];
    // the closing step undoes the last swap and mixes in P[16] and P[17].
    for (int round = 0; round < kRounds; round += 2) {
        l ^= m_p[round];
        r ^= RoundFunction(l);
        r ^= m_p[round + 1];
        l ^= RoundFunction(r);
    }
    left = r ^ m_p[kRounds + 1];
    right = l ^ m_p[kRounds];
}

void CBlowfishCipher::DecipherBlock(std::uint32_t& left, std::uint32_t& right) const
{
    std::uint32_t l = left;
    std::uint32_t r = right;
    // The same network with P reversed: the passes use P[17] and P[16] down to P[3] and P[2], and
    // P[0] and P[1] close, which undoes EncipherBlock exactly.
    for (int round = kRounds + 1; round > 1; round -= 2) {
        l ^= m_p[round];
        r ^= RoundFunction(l);
        r ^= m_p[round - 1];
        l ^= RoundFunction(r);
    }
    left = r ^ m_p[0];
    right = l ^ m_p[1];
}

void CBlowfishCipher::XorWithEncipheredChain(std::uint32_t& left, std::uint32_t& right) const
{
    // Works on copies, so the chaining vector itself is left for the caller to update.
    std::uint32_t streamLeft = m_chainVector[0];
    std::uint32_t streamRight = m_chainVector[1];
    EncipherBlock(streamLeft, streamRight);
    left ^= streamLeft;
    right ^= streamRight;
}

void CBlowfishCipher::RestartChain()
{
    m_chainVector = m_initVector;
}

void CBlowfishCipher::Encipher(const BYTE* input, BYTE* output, size_t length, int mode)
{
    CheckBufferLength(length);
    // Each call begins from the initial vector, so in CBC or CFB a buffer split across two calls
    // does not encipher the same as in one call.
    RestartChain();
    for (size_t offset = 0; offset < length; offset += kBlockSize) {
        std::uint32_t left;
        std::uint32_t right;
        // The whole block is read before anything is written at the same offset, so `input` and
        // `output` may be one buffer, as EncipherToHex uses them.
        LoadBlockBigEndian(input + offset, left, right);
        if (mode == BLOWFISH_CBC) {
            left ^= m_chainVector[0];
            right ^= m_chainVector[1];
            EncipherBlock(left, right);
            m_chainVector = { left, right };
        } else if (mode == BLOWFISH_CFB) {
            XorWithEncipheredChain(left, right);
            // CFB chains on the ciphertext too: the plain block XOR the enciphered previous
            // vector.
            m_chainVector = { left, right };
        } else {
            EncipherBlock(left, right);
        }
        StoreBlockBigEndian(left, right, output + offset);
    }
}

void CBlowfishCipher::Decipher(BYTE* buffer, size_t length, int mode)
{
    CheckBufferLength(length);
    RestartChain();
    for (size_t offset = 0; offset < length; offset += kBlockSize) {
        std::uint32_t left;
        std::uint32_t right;
        LoadBlockBigEndian(buffer + offset, left, right);
        // The ciphertext is saved before `left` and `right` turn into plaintext, because both
        // chaining modes must chain on ciphertext when deciphering.
        const std::array<std::uint32_t, 2> cipherBlock { left, right };
        if (mode == BLOWFISH_CBC) {
            DecipherBlock(left, right);
            left ^= m_chainVector[0];
            right ^= m_chainVector[1];
        } else if (mode == BLOWFISH_CFB) {
            // CFB deciphers with the forward cipher, because the keystream is the enciphered
            // chaining vector in both directions.
            XorWithEncipheredChain(left, right);
        } else {
            DecipherBlock(left, right);
        }
        if (mode == BLOWFISH_CBC || mode == BLOWFISH_CFB)
            m_chainVector = cipherBlock;
        StoreBlockBigEndian(left, right, buffer + offset);
    }
}

CString CBlowfishCipher::EncipherToHex(const BYTE* bytes, size_t length, int mode)
{
    // Rounds up to whole blocks: 13 bytes give 16, 16 stay 16, and 0 stays 0, which Encipher
    // rejects with a throw.
    const size_t padded = (length + kBlockSize - 1) / kBlockSize * kBlockSize;
    std::string buffer(padded, '\0');
    if (length)
        std::memcpy(buffer.data(), bytes, length);
    auto* data = reinterpret_cast<BYTE*>(buffer.data());
    Encipher(data, data, padded, mode);

    std::string hex;
    hex.reserve(padded * 2);
    for (BYTE byte : std::string_view(buffer))
        platform::AppendHexByte(hex, byte);
    return CString(std::move(hex));
}

size_t CBlowfishCipher::DecipherFromHex(const char* hex, BYTE* output, size_t outputSize, int mode)
{
    // Only whole blocks of the output are used: an `outputSize` of 20 gives a capacity of 16, so
    // the zero padding below never runs past `outputSize`.
    const size_t capacity = outputSize / kBlockSize * kBlockSize;
    size_t count = 0;
    while (hex && count < capacity) {
        const int high = HexDigitValue(hex[2 * count]);
        if (high < 0)
            break;
        // The low digit is read only after a valid high digit, so an odd trailing digit stops the
        // loop at the text's terminator.
        const int low = HexDigitValue(hex[2 * count + 1]);
        if (low < 0)
            break;
        output[count++] = static_cast<BYTE>(high << 4 | low);
    }
    if (count == 0)
        return 0;
    // For example, 13 pairs read get 3 zero bytes added and 16 bytes deciphered, and the return is
    // still 13.
    const size_t padded = (count + kBlockSize - 1) / kBlockSize * kBlockSize;
    std::memset(output + count, 0, padded - count);
    Decipher(output, padded, mode);
    return count;
}
