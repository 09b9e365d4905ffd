/*
 * Tests the pieces of the enciphered form exchange one by one. BuildDataField wraps a text into a
 * data= field that the test service decodes back into token and text, and DecipherReply turns the
 * service's hex reply into token plus text within a fixed buffer. GetReplyField picks a value by
 * whole name, and UrlDecodeUtf8ToAnsi, DecodeUtf8Char and RandomHexString cover text conversion
 * and tokens. Both directions use the same key part and token.
 */
#include "net/cipher/BlowfishCipher.h"
#include "net/cipher/FormExchange.h"
#include "net/cipher/Utf8Text.h"
#include "platform/base/CodePage.h"
#include "tests/support/formservice/FormService.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

const CString kKeyPart("Test-Statistics-Key-22");
const CString kToken("0123ABCD");

// Computed once from kKeyPart and kToken; they pin the wire format.
TEST(BuildDataField, AgreesWithTheFixedVectors)
{
    struct {
        const char* text;
        const char* body;
    } const rows[] = {
        { "", "data=ABCDE103EB8B2548823B9CC66B55FD1E8B350123" },
        { "isSetAutoRun=1", "data=ABCDE103EB8B2548823BA30E825EAB5A9355A983E0850A1E878B0123" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const auto body = BuildDataField(row.text, kKeyPart, kToken);
        ASSERT_TRUE(body);
        EXPECT_EQ(*body, CString(row.body));
    }
}

TEST(BuildDataField, EmptyTextFillsTwoBlocks)
{
    // With empty text the 8 token characters and the closing 0 byte make 9 bytes, rounded up to
    // two 8-byte blocks, which give the 32 hex characters.
    const auto body = BuildDataField("", kKeyPart, kToken);
    ASSERT_TRUE(body);
    // "data=" + 4 token characters + 16 bytes of hex + 4 token characters.
    EXPECT_EQ(body->GetLength(), 5 + 4 + 32 + 4);
    // The token is split around the hex: its first four characters follow data= and its last four
    // end the field.
    EXPECT_EQ(body->Left(9), CString("data=ABCD"));
    EXPECT_EQ(body->Right(4), CString("0123"));
}

TEST(BuildDataField, RefusesTextsTooLongForTheField)
{
    // 51,183 characters plus the 8-character token and the 0 byte make 51,192 bytes, exactly 6,399
    // blocks; one more character needs another block, and the field then no longer fits
    // kMaxDataFieldLength.
    const CString longest(std::string(51'183, 'x'));
    const auto fits = BuildDataField(longest, kKeyPart, kToken);
    ASSERT_TRUE(fits);
    EXPECT_LE(static_cast<size_t>(fits->GetLength()) - 5, kMaxDataFieldLength);
    EXPECT_FALSE(BuildDataField(longest + "x", kKeyPart, kToken));
}

TEST(BuildDataField, TheServiceRecoversTokenAndText)
{
    // GBK characters together with & and | show that such text passes through enciphering
    // unchanged.
    const CString text = CString("u=") + GBK("张三") + "&c=5|9";
    const auto body = BuildDataField(text, kKeyPart, kToken);
    ASSERT_TRUE(body);
    const auto request = testsupport::DecodeFormRequest(body->view(), kKeyPart.view());
    ASSERT_TRUE(request);
    EXPECT_EQ(request->token, kToken.str());
    EXPECT_EQ(request->text, text.str());
    // A service holding another key part fails to decode the same body.
    EXPECT_FALSE(testsupport::DecodeFormRequest(body->view(), "another key part"));
}

TEST(DecipherReply, ReadsTheServicesReply)
{
    const std::string reply = testsupport::EncodeFormReply("code=100&cfg=5|9", kKeyPart.view(), kToken.view());
    // The reply starts with a five-character marker that DecipherReply does not take, so only the
    // hex after it is passed in.
    ASSERT_EQ(reply.substr(0, 5), "bingo");
    const CString hex(reply.substr(5));
    EXPECT_EQ(DecipherReply(hex, kKeyPart, kToken), kToken + "code=100&cfg=5|9");
    CString lower = hex;
    // Lower-case hex deciphers to the same text.
    EXPECT_EQ(DecipherReply(lower.MakeLower(), kKeyPart, kToken), kToken + "code=100&cfg=5|9");
}

TEST(DecipherReply, EmptyWithoutAWholePair)
{
    for (const char* hex : { "", "A", "zz" }) {
        SCOPED_TRACE(hex);
        EXPECT_EQ(DecipherReply(hex, kKeyPart, kToken), CString());
    }
    // With an empty key part and token even well-formed hex gives an empty result.
    EXPECT_EQ(DecipherReply("00112233", "", ""), CString()) << "no key";
}

TEST(DecipherReply, IsBoundedByItsBuffer)
{
    // Enciphered bytes without any 0 byte after deciphering, and more of
    // them than the buffer holds: the text ends with the buffer.
    std::string plain(kReplyBufferSize + 64, 'q');
    CBlowfishCipher cipher;
    const CString key = kKeyPart + kToken;
    cipher.Initialize(reinterpret_cast<const BYTE*>(key.GetString()), key.GetLength());
    const CString hex = cipher.EncipherToHex(reinterpret_cast<const BYTE*>(plain.data()), plain.size());
    const CString text = DecipherReply(hex, kKeyPart, kToken);
    // The text ends at kReplyBufferSize characters, so the last 64 enciphered characters are
    // dropped.
    EXPECT_EQ(static_cast<size_t>(text.GetLength()), kReplyBufferSize);
    EXPECT_EQ(text.str(), plain.substr(0, kReplyBufferSize));
}

TEST(GetReplyField, MatchesWholeNamesOnly)
{
    struct {
        const char* answer;
        const char* name;
        const char* value;
    } const rows[] = {
        { "code=100&cfg=5|9", "code", "100" },
        { "code=100&cfg=5|9", "cfg", "5|9" },
        { "xcode=7&code=100", "code", "100" },
        { "xcode=7", "code", "" },
        { "code=&cfg=1", "code", "" },
        { "cfg=1", "missing", "" },
        { "", "code", "" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.answer);
        // Starting from a non-empty value shows that a missing field really assigns an empty
        // string.
        CString value("wrong");
        value = GetReplyField(row.answer, row.name);
        EXPECT_EQ(value, CString(row.value));
    }
}

TEST(UrlDecodeUtf8ToAnsi, DecodesPercentsPlusesAndUtf8)
{
    struct {
        const char* name;
        const char* encoded;
        std::string expected;
    } const rows[] = {
        { "plain", "code=100", "code=100" },
        { "three-byte Chinese", "%E4%B8%AD", GBK("中") },
        { "lower-case digits", "%e4%b8%ad%41", std::string(GBK("中")) + "A" },
        { "raw UTF-8", "\xE4\xB8\xAD", GBK("中") },
        { "plus", "a+b", "a b" },
        { "percent without digits", "%zz1%", "zz1" },
        { "percent with one digit", "%4", "4" },
        { "stray continuation byte", "%80a", "?a" },
        { "cut at the end", "a%E4%B8", "a?" },
        { "cut four-byte lead", "%F0", "?" },
        { "outside the code page", "%F0%9F%98%80", "?" },
        { "six-byte form", "%FD%BF%BF%BF%BF%BF", "?" },
        { "byte FF", "%FFb", "?b" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Bytes that do not make a complete UTF-8 sequence, or whose character the code page
        // cannot hold, become one '?'; a % without two hex digits is dropped and the characters
        // after it are kept.
        EXPECT_EQ(UrlDecodeUtf8ToAnsi(row.encoded).str(), row.expected);
    }
}

TEST(DecodeUtf8Char, AdvancesPastEachSequence)
{
    // Holds sequences of one, two, three and four bytes in turn, so the calls advance position by
    // 1, 2, 3 and 4.
    const std::string text = "A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80";
    size_t position = 0;
    EXPECT_EQ(DecodeUtf8Char(text, position), U'A');
    EXPECT_EQ(position, 1u);
    EXPECT_EQ(DecodeUtf8Char(text, position), U'\u00E9');
    EXPECT_EQ(position, 3u);
    EXPECT_EQ(DecodeUtf8Char(text, position), U'\u4E2D');
    EXPECT_EQ(position, 6u);
    EXPECT_EQ(DecodeUtf8Char(text, position), U'\U0001F600');
    EXPECT_EQ(position, text.size());
}

TEST(RandomHexString, DrawsUpperCaseHexDigits)
{
    std::set<std::string> seen;
    // 50 draws with more than 40 distinct results allow an occasional repeat but fail a source
    // that keeps returning the same token.
    for (int i = 0; i < 50; ++i) {
        const CString token = RandomHexString(8);
        ASSERT_EQ(token.GetLength(), 8);
        EXPECT_EQ(token.str().find_first_not_of("0123456789ABCDEF"), std::string::npos);
        seen.insert(token.str());
    }
    // Tokens drawn in the same second differ.
    EXPECT_GT(seen.size(), 40u);
}

} // namespace
