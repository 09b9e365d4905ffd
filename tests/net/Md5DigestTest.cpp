/*
 * Checks CMd5Digest against known message and digest pairs. It also checks that reading a digest
 * leaves the running state alone, that feeding a message in pieces equals feeding it whole, that
 * Reset starts a new message, and that hex output is lower case. Each case builds a fresh object,
 * calls Update, then reads HexDigest or Digest.
 */
#include "net/cipher/Md5Digest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The test suite of RFC 1321.
struct DigestCase {
    const char* text;
    const char* hex;
};
constexpr DigestCase kRfcCases[] = {
    { "", "d41d8cd98f00b204e9800998ecf8427e" },
    { "a", "0cc175b9c0f1b6a831c399e269772661" },
    { "abc", "900150983cd24fb0d6963f7d28e17f72" },
    { "message digest", "f96b697d7cb7938d525a2f31aaf161d0" },
    { "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b" },
    { "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f" },
    { "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
        "57edf4a22be3c955ac49da2e2107b67a" },
};

TEST(CMd5Digest, RfcTestSuite)
{
    for (const auto& row : kRfcCases) {
        // All rows share one loop, so the trace labels a failure with its input text.
        SCOPED_TRACE(row.text);
        CMd5Digest digest;
        digest.Update(CString(row.text));
        EXPECT_EQ(digest.HexDigest(), CString(row.hex));
    }
}

TEST(CMd5Digest, ReadingTwiceGivesTheSameDigest)
{
    CMd5Digest digest;
    // Repeated reads of the empty message must agree, so reading a digest does not use up the
    // running state.
    EXPECT_EQ(digest.HexDigest(), CString("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(digest.HexDigest(), CString("d41d8cd98f00b204e9800998ecf8427e"));
    const auto first = digest.Digest();
    EXPECT_EQ(digest.Digest(), first);
}

// Pieces of every size across the 64-byte block and the 56-byte padding
// boundary give the digest of the whole.
TEST(CMd5Digest, PiecesGiveTheDigestOfTheWhole)
{
    std::string text;
    // Builds the alphabet repeated over 300 bytes, so every total below is a prefix of the same
    // text.
    for (int i = 0; i < 300; ++i)
        text += static_cast<char>('a' + i % 26);
    // Totals lie on each side of 56 and 64 and of 120 (64 + 56), where the padding either fits or
    // spills into one more block.
    for (size_t total : { size_t(55), size_t(56), size_t(63), size_t(64), size_t(65), size_t(119), size_t(120), size_t(300) }) {
        CMd5Digest whole;
        whole.Update(reinterpret_cast<const BYTE*>(text.data()), total);
        const CString expected = whole.HexDigest();
        // Piece sizes run 1, 4, 7 and so on up to 70, so pieces cross block edges at many
        // different offsets.
        for (size_t piece = 1; piece <= 70; piece += 3) {
            SCOPED_TRACE(testing::Message() << total << " in pieces of " << piece);
            CMd5Digest pieces;
            for (size_t offset = 0; offset < total; offset += piece)
                pieces.Update(reinterpret_cast<const BYTE*>(text.data()) + offset, std::min(piece, total - offset));
            EXPECT_EQ(pieces.HexDigest(), expected);
        }
    }
}

TEST(CMd5Digest, ResetStartsANewMessage)
{
    CMd5Digest digest;
    digest.Update(CString("message digest"));
    EXPECT_EQ(digest.HexDigest(), CString("f96b697d7cb7938d525a2f31aaf161d0"));
    digest.Reset();
    digest.Update(CString("abc"));
    EXPECT_EQ(digest.HexDigest(), CString("900150983cd24fb0d6963f7d28e17f72"));
}

TEST(CMd5Digest, BytesToHexIsLowerCase)
{
    const BYTE bytes[] = { 0x00, 0x0F, 0xA0, 0xFF };
    // Each byte gives two lower-case digits with its leading zero kept, so 0x0F becomes 0f.
    EXPECT_EQ(CMd5Digest::BytesToHex(bytes, sizeof bytes), CString("000fa0ff"));
}

} // namespace
