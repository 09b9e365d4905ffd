/*
 * Implements the service end of the enciphered form exchange. DecodeFormRequest strips the "data="
 * field, rebuilds the eight-character token from the halves at the field's two ends, deciphers the
 * hex between them under key part + token and checks the plaintext's layout. EncodeFormReply
 * enciphers an answer under the same key. FormServiceHandler joins the two around a caller's
 * answerer and reuses the decoded token for the reply.
 */
#include "tests/support/formservice/FormService.h"

#include "net/cipher/BlowfishCipher.h"
#include "platform/base/CodePage.h"
#include "platform/base/HexDigit.h"

#include <vector>

namespace testsupport {
namespace {

constexpr size_t kTokenLength = 8;
constexpr std::string_view kFieldName = "data=";

// Accepts only upper-case hex digits, in pairs: "0A" gives byte 10, while an odd length, "0a" or
// any other character gives nothing. An empty view gives an empty vector.
std::optional<std::vector<BYTE>> ParseHex(std::string_view hex)
{
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::vector<BYTE> bytes;
    for (size_t i = 0; i < hex.size(); i += 2) {
        unsigned value = 0;
        for (char ch : hex.substr(i, 2)) {
            value <<= 4;
            if (ch >= '0' && ch <= '9')
                value |= static_cast<unsigned>(ch - '0');
            else if (ch >= 'A' && ch <= 'F')
                value |= static_cast<unsigned>(ch - 'A' + 10);
            else
                return std::nullopt;
        }
        bytes.push_back(static_cast<BYTE>(value));
    }
    return bytes;
}

// The key is the key part followed by the token's bytes, so "k" and "ABCDWXYZ" give a nine-byte
// key; both directions derive it the same way.
CBlowfishCipher CipherFor(std::string_view keyPart, std::string_view token)
{
    const std::string key = std::string(keyPart) + std::string(token);
    CBlowfishCipher cipher;
    cipher.Initialize(reinterpret_cast<const BYTE*>(key.data()), key.size());
    return cipher;
}

} // namespace

std::optional<FormRequest> DecodeFormRequest(std::string_view body, std::string_view keyPart)
{
    if (body.substr(0, kFieldName.size()) != kFieldName)
        return std::nullopt;
    body.remove_prefix(kFieldName.size());
    FormRequest request;
    // Only the first "&" splits the body; everything after it is kept as sent and is not
    // deciphered.
    const size_t amp = body.find('&');
    if (amp != std::string_view::npos) {
        request.clearTail = std::string(body.substr(amp + 1));
        body = body.substr(0, amp);
    }
    const size_t half = kTokenLength / 2;
    if (body.size() < kTokenLength || keyPart.empty())
        return std::nullopt;
    // The field opens with the token's second half and ends with its first: "WXYZ" + hex + "ABCD"
    // gives the token "ABCDWXYZ".
    request.token = std::string(body.substr(body.size() - half)) + std::string(body.substr(0, half));
    auto bytes = ParseHex(body.substr(half, body.size() - kTokenLength));
    // The cipher works on 8-byte blocks, so the hex must be a non-empty multiple of 16 characters.
    if (!bytes || bytes->empty() || bytes->size() % 8 != 0)
        return std::nullopt;
    CipherFor(keyPart, request.token).Decipher(bytes->data(), bytes->size());

    const std::string plain(bytes->begin(), bytes->end());
    if (plain.compare(0, kTokenLength, request.token) != 0)
        return std::nullopt;
    // The text ends at the first 0 byte after the token, and every byte after that must also be 0;
    // the text may be empty.
    const size_t end = plain.find('\0', kTokenLength);
    if (end == std::string::npos || plain.find_first_not_of('\0', end) != std::string::npos)
        return std::nullopt;
    request.text = plain.substr(kTokenLength, end - kTokenLength);
    return request;
}

std::string PercentEncode(std::string_view utf8)
{
    std::string encoded;
    for (char ch : utf8) {
        const auto byte = static_cast<unsigned char>(ch);
        if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || byte == '-'
            || byte == '_' || byte == '.' || byte == '~' || byte == '=' || byte == '&' || byte == '|') {
            encoded += ch;
        } else if (byte == ' ') {
            encoded += '+';
        } else {
            encoded += '%';
            platform::AppendHexByte(encoded, byte);
        }
    }
    return encoded;
}

std::string EncodeFormReply(std::string_view answer, std::string_view keyPart, std::string_view token)
{
    std::string plain = std::string(token) + PercentEncode(platform::GbkToUtf8(answer));
    plain += '\0';
    // Rounds up to whole 8-byte blocks: token 8 + encoded 5 + terminator 1 = 14 bytes, padded to
    // 16; a length of 16 after the terminator stays 16, with no extra block.
    plain.resize((plain.size() + 7) / 8 * 8, '\0');
    const CString hex
        = CipherFor(keyPart, token).EncipherToHex(reinterpret_cast<const BYTE*>(plain.data()), plain.size());
    return "bingo" + hex.str();
}

HttpHandler FormServiceHandler(std::string keyPart, FormAnswerer answerer)
{
    return [keyPart = std::move(keyPart), answerer = std::move(answerer)](const HttpRequest& request) {
        // Any method other than POST, and any body that fails to decode, gets 400 without the
        // answerer being called.
        const auto decoded = request.method == "POST" ? DecodeFormRequest(request.body, keyPart) : std::nullopt;
        if (!decoded)
            return HttpReply::Status(400, "Bad Request");
        HttpReply reply;
        reply.body = EncodeFormReply(answerer(*decoded), keyPart, decoded->token) + "\r\n";
        return reply;
    };
}

} // namespace testsupport
