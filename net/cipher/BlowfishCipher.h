#pragma once

// `CBlowfishCipher`: the published Blowfish block cipher (64-bit blocks, 16
// rounds) with ECB, CBC and CFB-64 modes. Blocks are read and written as two
// big-endian 32-bit words. Every call starts from the chaining vector set by
// `Initialize`, so calls never depend on each other.
//
// Failures throw `CBlowfishException` with the texts "Incorrect key length"
// and "Incorrect buffer length"; nothing else throws. One object per thread.

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

// The cipher's only failure: a key or a buffer of an unusable length.
class CBlowfishException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Chaining modes; any other value than CBC or CFB means ECB.
enum BlowfishMode : int {
    BLOWFISH_ECB = 0,
    BLOWFISH_CBC = 1,
    BLOWFISH_CFB = 2,
};

class CBlowfishCipher {
public:
    static constexpr size_t kMaxKeyLength = 56;
    static constexpr size_t kBlockSize = 8;

    CBlowfishCipher() = default;

    // Key schedule. A length of 0 throws; bytes past the 56th are ignored.
    // `initBlock` (8 bytes, may be null for zeros) sets both vectors.
    void Initialize(const BYTE* key, size_t keyLength, const BYTE* initBlock = nullptr);

    // `length` must be a non-zero multiple of 8, else this throws.
    void Encipher(const BYTE* input, BYTE* output, size_t length, int mode = BLOWFISH_ECB);
    // In place; the same length rule.
    void Decipher(BYTE* buffer, size_t length, int mode = BLOWFISH_ECB);

    // Pads with zero bytes to a multiple of 8 (a multiple of 8 stays as it
    // is), enciphers and formats each byte as "%02X". Throws for length 0.
    CString EncipherToHex(const BYTE* bytes, size_t length, int mode = BLOWFISH_ECB);

    // Reads hex digit pairs (either case) into `output`, stopping at the end
    // of the text, at the first character that is not a hex digit, or when
    // `outputSize` rounded down to a multiple of 8 is full; zero-fills up to
    // the next multiple of 8 and deciphers that many bytes in place. Returns
    // the number of pairs read; with none, nothing is deciphered.
    size_t DecipherFromHex(const char* hex, BYTE* output, size_t outputSize, int mode = BLOWFISH_ECB);

    void EncipherBlock(std::uint32_t& left, std::uint32_t& right) const;
    void DecipherBlock(std::uint32_t& left, std::uint32_t& right) const;

private:
    std::uint32_t RoundFunction(std::uint32_t value) const;
    void RestartChain();
    // CFB's step: the block XOR the enciphered chaining vector.
    void XorWithEncipheredChain(std::uint32_t& left, std::uint32_t& right) const;

    std::array<std::uint32_t, 2> m_initVector {};
    std::array<std::uint32_t, 2> m_chainVector {};
    std::array<std::uint32_t, 18> m_p {};
    std::array<std::array<std::uint32_t, 256>, 4> m_s {};
};

void LoadBlockBigEndian(const BYTE* bytes, std::uint32_t& left, std::uint32_t& right);
void StoreBlockBigEndian(std::uint32_t left, std::uint32_t right, BYTE* bytes);
