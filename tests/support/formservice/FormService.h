#pragma once

// The service side of the enciphered form exchange, as the box's services
// speak it: recover the token from a "data=" body, decipher and check the
// request, and encipher an answer into a "bingo" reply line. Pure functions
// (body in, reply out), plus the wiring onto the loopback HTTP server.
// Thread-safe.

#include "platform/base/CString.h"
#include "tests/support/http/LoopbackHttpServer.h"

#include <functional>
#include <optional>
#include <string>

namespace testsupport {

struct FormRequest {
    std::string token;
    // The request text as sent, in the system code page.
    std::string text;
    // What followed the field after "&" in the clear; empty when nothing.
    std::string clearTail;
};

// Nothing when the body is not "data=" + token half + hex + token half, the
// hex does not decipher under key part + token to token + text + one 0
// byte and zero padding, or the key is empty.
std::optional<FormRequest> DecodeFormRequest(std::string_view body, std::string_view keyPart);

// "bingo" + upper-case hex of token + the answer (system code page, sent as
// percent-encoded UTF-8 with "+" for spaces) + one 0 byte, zero-padded.
std::string EncodeFormReply(std::string_view answer, std::string_view keyPart, std::string_view token);

// Percent-encoding of UTF-8 bytes: unreserved characters stay, space is
// "+", everything else "%XX".
std::string PercentEncode(std::string_view utf8);

// The answer for one decoded request, in the system code page.
using FormAnswerer = std::function<std::string(const FormRequest&)>;

// An HTTP handler: a POST whose body decodes gets 200 with the reply line
// and CR LF; anything else gets 400.
HttpHandler FormServiceHandler(std::string keyPart, FormAnswerer answerer);

} // namespace testsupport
