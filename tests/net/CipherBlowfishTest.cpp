/*
 * Checks CBlowfishCipher against published vectors and against its own rules for keys, buffer
 * lengths and hex text. Each test builds a cipher through CipherWithKey, which calls Initialize
 * with a key and an optional initialisation block. Encipher writes from one buffer into another,
 * Decipher works in place, and results are compared through the local hex helpers. The chaining
 * test shows each Encipher call starting again from the initialisation block, and the hex tests
 * show how EncipherToHex pads and where DecipherFromHex stops.
 */
#include "net/cipher/BlowfishCipher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads two digits at a time and drops an odd last digit; std::stoi throws on a pair that is not
// hex.
std::vector<BYTE> FromHex(const std::string& hex)
{
    std::vector<BYTE> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<BYTE>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Writes upper-case digits so results compare directly with the vector tables.
std::string ToHex(const BYTE* bytes, size_t length)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (size_t i = 0; i < length; ++i) {
        hex += kDigits[bytes[i] >> 4];
        hex += kDigits[bytes[i] & 0xF];
    }
    return hex;
}

// An empty initBlock is passed as null, which is how the ECB tests call it.
CBlowfishCipher CipherWithKey(const std::vector<BYTE>& key, const std::vector<BYTE>& initBlock = {})
{
    CBlowfishCipher cipher;
    cipher.Initialize(key.data(), key.size(), initBlock.empty() ? nullptr : initBlock.data());
    return cipher;
}

// The published ECB test vectors of the cipher's author.
struct EcbCase {
    const char* key;
    const char* plain;
    const char* cipher;
};
constexpr EcbCase kEcbCases[] = {
    { "0000000000000000", "0000000000000000", "4EF997456198DD78" },
    { "FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A" },
    { "3000000000000000", "1000000000000001", "7D856F9A613063F2" },
    { "1111111111111111", "1111111111111111", "2466DD878B963C9D" },
    { "0123456789ABCDEF", "1111111111111111", "61F9C3802281B096" },
    { "1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7" },
    { "FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D" },
    { "7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B" },
    { "0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0" },
    { "07A1133E4A0B2686", "0248D43806F67172", "1730E5778BEA1DA4" },
    { "3849674C2602319E", "51454B582DDF440A", "A25E7856CF2651EB" },
    { "04B915BA43FEB5B6", "42FD443059577FA2", "353882B109CE8F1A" },
    { "0113B970FD34F2CE", "059B5E0851CF143A", "48F4D0884C379918" },
    { "0170F175468FB5E6", "0756D8E0774761D2", "432193B78951FC98" },
    { "43297FAD38E373FE", "762514B829BF486A", "13F04154D69D1AE5" },
    { "07A7137045DA2A16", "3BDD119049372802", "2EEDDA93FFD39C79" },
    { "04689104C2FD3B2F", "26955F6835AF609A", "D887E0393C2DA6E3" },
    { "37D06BB516CB7546", "164D5E404F275232", "5F99D04F5B163969" },
    { "1F08260D1AC2465E", "6B056E18759F5CCA", "4A057A3B24D3977B" },
    { "584023641ABA6176", "004BD6EF09176062", "452031C1E4FADA8E" },
    { "025816164629B007", "480D39006EE762F2", "7555AE39F59B87BD" },
    { "49793EBC79B3258F", "437540C8698F3CFA", "53C55F9CB49FC019" },
    { "4FB05E1515AB73A7", "072D43A077075292", "7A8E7BFA937E89A3" },
    { "49E95D6D4CA229BF", "02FE55778117F12A", "CF9C5D7A4986ADB5" },
    { "018310DC409B26D6", "1D9D5C5018F728C2", "D1ABB290658BC778" },
    { "1C587F1C13924FEF", "305532286D6F295A", "55CB3774D13EF201" },
    { "0101010101010101", "0123456789ABCDEF", "FA34EC4847B268B2" },
    { "1F1F1F1F0E0E0E0E", "0123456789ABCDEF", "A790795108EA3CAE" },
    { "E0FEE0FEF1FEF1FE", "0123456789ABCDEF", "C39E072D9FAC631D" },
    { "0000000000000000", "FFFFFFFFFFFFFFFF", "014933E0CDAFF6E4" },
    { "FFFFFFFFFFFFFFFF", "0000000000000000", "F21E9A77B71C49BC" },
    { "0123456789ABCDEF", "0000000000000000", "245946885754369A" },
    { "FEDCBA9876543210", "FFFFFFFFFFFFFFFF", "6B5C5A9C5D9E0A5A" },
};

TEST(CBlowfishCipher, PublishedEcbVectorsEncipherAndDecipher)
{
    for (const auto& row : kEcbCases) {
        SCOPED_TRACE(row.key);
        auto cipher = CipherWithKey(FromHex(row.key));
        auto plain = FromHex(row.plain);
        // Filling with 0xAA lets an output byte that Encipher never wrote show up in the hex.
        std::vector<BYTE> out(8, 0xAA);
        cipher.Encipher(plain.data(), out.data(), out.size(), BLOWFISH_ECB);
        EXPECT_EQ(ToHex(out.data(), out.size()), row.cipher);
        // Deciphering in place must bring the same buffer back to the plain row.
        cipher.Decipher(out.data(), out.size(), BLOWFISH_ECB);
        EXPECT_EQ(ToHex(out.data(), out.size()), row.plain);
    }
}

// Keys of 1 to 24 bytes, all prefixes of one key, over one block.
TEST(CBlowfishCipher, PublishedVariableKeyLengthVectors)
{
    constexpr const char* kExpected[] = {
        "F9AD597C49DB005E", "E91D21C1D961A6D6", "E9C2B70A1BC65CF3", "BE1E639408640F05", "B39E44481BDB1E6E",
        "9457AA83B1928C0D", "8BB77032F960629D", "E87A244E2CC85E82", "15750E7A4F4EC577", "122BA70B3AB64AE0",
        "3A833C9AFFC537F6", "9409DA87A90F6BF2", "884F80625060B8B4", "1F85031C19E11968", "79D9373A714CA34F",
        "93142887EE3BE15C", "03429E838CE2D14B", "A4299E27469FF67B", "AFD5AED1C1BC96A8", "10851C0E3858DA9F",
        "E6F51ED79B9DB21F", "64A6E14AFD36B46F", "80C7D7D45A5479AD", "05044B62FA52D080",
    };
    const auto fullKey = FromHex("F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677");
    const auto plain = FromHex("FEDCBA9876543210");
    // Row length - 1 of kExpected belongs to the prefix of that length.
    for (size_t length = 1; length <= fullKey.size(); ++length) {
        SCOPED_TRACE(length);
        auto cipher = CipherWithKey(std::vector<BYTE>(fullKey.begin(), fullKey.begin() + length));
        std::vector<BYTE> out(8);
        cipher.Encipher(plain.data(), out.data(), out.size(), BLOWFISH_ECB);
        EXPECT_EQ(ToHex(out.data(), out.size()), kExpected[length - 1]);
    }
}

// The published chaining vectors: "7654321 Now is the time for " and its
// terminating zero byte, padded with zeros to 32 bytes.
TEST(CBlowfishCipher, PublishedCbcAndCfbVectors)
{
    const auto key = FromHex("0123456789ABCDEFF0E1D2C3B4A59687");
    const auto initBlock = FromHex("FEDCBA9876543210");
    const std::string text = "7654321 Now is the time for ";
    std::vector<BYTE> plain(32, 0);
    std::copy(text.begin(), text.end(), plain.begin());

    struct {
        int mode;
        // CFB is compared only over 29 bytes, the 28 characters and their zero byte, while CBC is
        // compared over all 32.
        size_t compared;
        const char* expected;
    } const rows[] = {
        { BLOWFISH_CBC, 32, "6B77B4D63006DEE605B156E27403979358DEB9E7154616D959F1652BD5FF92CC" },
        { BLOWFISH_CFB, 29, "E73214A2822139CAF26ECF6D2EB9E76E3DA3DE04D1517200519D57A6C3" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mode);
        auto cipher = CipherWithKey(key, initBlock);
        std::vector<BYTE> out(plain.size());
        cipher.Encipher(plain.data(), out.data(), out.size(), row.mode);
        EXPECT_EQ(ToHex(out.data(), row.compared), row.expected);
        // A second call starts from the initialisation vector again.
        std::vector<BYTE> again(plain.size());
        cipher.Encipher(plain.data(), again.data(), again.size(), row.mode);
        EXPECT_EQ(again, out);
        cipher.Decipher(out.data(), out.size(), row.mode);
        EXPECT_EQ(out, plain);
    }
}

TEST(CBlowfishCipher, EmptyKeyThrowsIncorrectKeyLength)
{
    CBlowfishCipher cipher;
    const BYTE key[1] = { 1 };
    try {
        // A key of zero bytes must throw CBlowfishException with exactly this message.
        cipher.Initialize(key, 0);
        FAIL() << "no exception";
    } catch (const CBlowfishException& error) {
        EXPECT_STREQ(error.what(), "Incorrect key length");
    }
}

TEST(CBlowfishCipher, BadBufferLengthsThrowIncorrectBufferLength)
{
    auto cipher = CipherWithKey(FromHex("0123456789ABCDEF"));
    BYTE buffer[16] = {};
    // 0, 7, 9 and 15 are not positive multiples of the 8-byte block, and both directions must
    // refuse each of them.
    for (size_t length : { size_t(0), size_t(7), size_t(9), size_t(15) }) {
        SCOPED_TRACE(length);
        try {
            // Called without a mode, so the default mode is used.
            cipher.Encipher(buffer, buffer, length);
            FAIL() << "no exception from Encipher";
        } catch (const CBlowfishException& error) {
            EXPECT_STREQ(error.what(), "Incorrect buffer length");
        }
        try {
            cipher.Decipher(buffer, length);
            FAIL() << "no exception from Decipher";
        } catch (const CBlowfishException& error) {
            EXPECT_STREQ(error.what(), "Incorrect buffer length");
        }
    }
}

TEST(CBlowfishCipher, KeyBytesPastTheFiftySixthAreIgnored)
{
    std::vector<BYTE> longKey(60);
    for (size_t i = 0; i < longKey.size(); ++i)
        longKey[i] = static_cast<BYTE>(i * 7 + 3);
    std::vector<BYTE> otherTail = longKey;
    // Changing byte 58 must leave the result unchanged, because only the first 56 bytes of the key
    // are used.
    otherTail[58] ^= 0xFF;
    const std::vector<BYTE> first56(longKey.begin(), longKey.begin() + 56);
    const std::vector<BYTE> first55(longKey.begin(), longKey.begin() + 55);

    const BYTE plain[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
    auto encipher = [&](const std::vector<BYTE>& key) {
        return CipherWithKey(key).EncipherToHex(plain, sizeof plain);
    };
    EXPECT_EQ(encipher(longKey), encipher(first56));
    EXPECT_EQ(encipher(otherTail), encipher(first56));
    // Dropping the 56th byte must change the result, which puts the limit at exactly 56.
    EXPECT_NE(encipher(first55), encipher(first56));
}

TEST(CBlowfishCipher, EncipherToHexPadsToWholeBlocks)
{
    auto cipher = CipherWithKey(FromHex("FEDCBA9876543210"));
    const BYTE plain[9] = { 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x42 };
    // This key and plain block form one of the ECB rows above, so the first block's hex is known.
    EXPECT_EQ(cipher.EncipherToHex(plain, 8), CString("0ACEAB0FC6A0A28D"));
    // Nine bytes make two blocks: the ninth byte is followed by seven zeros, giving 16 bytes and
    // 32 hex digits.
    const CString nine = cipher.EncipherToHex(plain, 9);
    ASSERT_EQ(nine.GetLength(), 32);
    EXPECT_EQ(nine.Left(16), CString("0ACEAB0FC6A0A28D"));
    const BYTE secondBlock[8] = { 0x42 };
    EXPECT_EQ(nine.Mid(16), cipher.EncipherToHex(secondBlock, 8));
    // Zero bytes make no block and must throw like the other bad lengths.
    EXPECT_THROW(cipher.EncipherToHex(plain, 0), CBlowfishException);
}

TEST(CBlowfishCipher, DecipherFromHexReadsPairsOfEitherCase)
{
    auto cipher = CipherWithKey(FromHex("FEDCBA9876543210"));
    // The result counts bytes read from hex pairs. Reading stops at the first character that is
    // not a hex digit and ignores an odd last digit.
    struct {
        const char* name;
        const char* hex;
        size_t pairs;
    } const rows[] = {
        { "upper", "0ACEAB0FC6A0A28D", 8 },
        { "lower", "0aceab0fc6a0a28d", 8 },
        { "odd digit left over", "0ACEAB0FC6A0A28D5", 8 },
        { "stops at a non-digit", "0ACEAB0FC6A0A28D\r\n", 8 },
        { "nothing", "", 0 },
        { "half a pair", "A", 0 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        BYTE buffer[16];
        std::fill(std::begin(buffer), std::end(buffer), 0x55);
        EXPECT_EQ(cipher.DecipherFromHex(row.hex, buffer, sizeof buffer), row.pairs);
        // With no pair read, the buffer must stay untouched, its first byte still 0x55.
        if (row.pairs)
            EXPECT_EQ(ToHex(buffer, 8), "0123456789ABCDEF");
        else
            EXPECT_EQ(buffer[0], 0x55) << "nothing is deciphered";
    }
}

TEST(CBlowfishCipher, DecipherFromHexStopsAtTheBuffer)
{
    auto cipher = CipherWithKey(FromHex("FEDCBA9876543210"));
    std::string hex;
    for (int i = 0; i < 4; ++i)
        hex += "0ACEAB0FC6A0A28D";
    // A size that is no whole number of blocks is used only up to its last
    // whole block, so deciphering never runs past it.
    std::vector<BYTE> buffer(20, 0x55);
    // The hex holds four blocks, yet only two fit the usable part, so 16 comes back and byte 16
    // keeps 0x55.
    EXPECT_EQ(cipher.DecipherFromHex(hex.c_str(), buffer.data(), buffer.size()), 16u);
    EXPECT_EQ(ToHex(buffer.data(), 16), "0123456789ABCDEF0123456789ABCDEF");
    EXPECT_EQ(buffer[16], 0x55);
}

TEST(CBlowfishCipher, DecipherFromHexZeroFillsTheLastBlock)
{
    // Three bytes arrive; the rest of their block is taken as zeros, whatever
    // the buffer held before.
    auto cipher = CipherWithKey(FromHex("1122334455667788"));
    std::vector<BYTE> buffer(8, 0x55);
    // The result counts the three bytes read, not the eight bytes of the block that is deciphered.
    EXPECT_EQ(cipher.DecipherFromHex("A1B2C3", buffer.data(), buffer.size()), 3u);

    // The reference goes through plain Decipher, so both paths must produce the same block.
    std::vector<BYTE> reference = { 0xA1, 0xB2, 0xC3, 0, 0, 0, 0, 0 };
    cipher.Decipher(reference.data(), reference.size());
    EXPECT_EQ(buffer, reference);
}

} // namespace
