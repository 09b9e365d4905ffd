#pragma once

// The enciphered form exchange with the box's services: one POST whose body
// is the single field "data=" holding Blowfish-ECB ciphertext in hex under
// the key "key part + token", and a reply line "bingo" + hex holding the
// enciphered, percent-encoded UTF-8 answer. Every exchange has its own
// 8-character token from a local random source.
//
// Key parts, tokens and request texts never reach the debug output. All
// functions are thread-safe; nothing here throws.

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <cstddef>
#include <functional>
#include <optional>

// Whether the request text also follows the field in the clear, after "&"
// (the tool-version service reads it there).
enum class ClearTextTail {
    Omit,
    Append,
};

constexpr size_t kFormTokenLength = 8;
// The "data=" field's value is at most this long, which bounds the request
// text to `kMaxRequestTextLength` bytes.
constexpr size_t kMaxDataFieldLength = 102'399;
// The longest request text whose field fits: the token, the text and a 0
// byte, padded to whole 8-byte blocks, twice that in hex, and the token.
constexpr size_t kMaxRequestTextLength = (kMaxDataFieldLength - kFormTokenLength) / 2 / 8 * 8 - kFormTokenLength - 1;
static_assert(kMaxRequestTextLength == 51'183);
// The deciphered answer is read into a buffer of this size.
constexpr size_t kReplyBufferSize = 102'400;

// One exchange. TRUE with the decoded answer; FALSE on any failure, with the
// answer untouched (or, when only the token check failed, the deciphered
// text, which callers ignore). A request text too long for the field fails
// before anything is sent.
BOOL CipherPostRequest(const CString& requestText, const CString& url, const CString& keyPart, CString& answer,
    ClearTextTail tail = ClearTextTail::Omit);

// The answer a reply line of the service carries: the line must hold
// "bingo"; the hex after its first five characters is deciphered under key
// part + token and must hold the token, after which the rest is the
// percent-encoded UTF-8 answer. TRUE with the decoded answer; FALSE without
// the marker (answer untouched) or without the token (answer = the
// deciphered text, which callers ignore).
BOOL ReadFormReplyLine(const CString& line, const CString& keyPart, const CString& token, CString& answer);

// The value after "name=" up to the next "&", matched at the start or after
// an "&" only; empty when the name is absent.
CString GetReplyField(const CString& answer, const CString& name);

// "data=" + token[4..8) + hex + token[0..4), the hex enciphering token +
// text + one 0 byte, zero-padded to whole blocks. Nothing when the field
// would be longer than `kMaxDataFieldLength` or the key is empty.
std::optional<CString> BuildDataField(const CString& text, const CString& keyPart, const CString& token);

// Deciphers hex pairs under key part + token into a zero-filled buffer of
// `kReplyBufferSize` bytes; the text up to the first 0 byte (at most the
// whole buffer). Empty for an empty text, no whole pair or an empty key.
CString DecipherReply(const CString& hex, const CString& keyPart, const CString& token);

// `count` characters of "0123456789ABCDEF", drawn from the random device
// (never the C library's shared generator).
CString RandomHexString(size_t count);

// Replaces the token source for tests (null restores the random device).
// The source is called with the wanted length.
void SetTokenSourceForTesting(std::function<CString(size_t)> source);
