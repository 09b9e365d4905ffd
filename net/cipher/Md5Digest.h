#pragma once

// `CMd5Digest`: MD5 as published in RFC 1321. One object serves one
// message: add the data with `Update`, then read `Digest` or `HexDigest`
// (lower-case hex); once read, the digest is fixed and further reads return
// it again. No failure. One object per thread.

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>

class CMd5Digest {
public:
    CMd5Digest() { Reset(); }
    // The digest of the rest of `stream`, through `Update(stream)`.
    explicit CMd5Digest(std::ifstream& stream);

    void Update(const BYTE* bytes, size_t length);
    void Update(const CString& text);
    // Adds the rest of the stream, read in blocks of 1,024 bytes, then
    // closes its file (a failed close sets the fail bit). A stream that is
    // already bad or failed adds nothing and stays open.
    void Update(std::ifstream& stream);

    const std::array<BYTE, 16>& Digest();
    CString HexDigest();

    void Reset();

    static CString BytesToHex(const BYTE* bytes, size_t length);

private:
    void Final();
    void Transform(const BYTE* block);
    static void Encode(const std::uint32_t* words, BYTE* bytes, size_t length);
    static void Decode(const BYTE* bytes, std::uint32_t* words, size_t length);

    std::array<std::uint32_t, 4> m_state {};
    std::array<std::uint32_t, 2> m_bitCount {}; // low word first
    std::array<BYTE, 64> m_buffer {};
    std::array<BYTE, 16> m_digest {};
    bool m_finished = false;
};
