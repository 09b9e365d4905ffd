#include "outside/services/ServiceContext.h"

#include "platform/base/HexDigit.h"

#include <string>

namespace outside {
namespace {

// The panel escapes the form's reserved characters as %XX; everything else
// of the query comes as raw UTF-8.
std::string PercentDecode(const std::string& text)
{
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 && HexDigitValue(text[i + 2]) >= 0) {
            decoded.push_back(static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2])));
            i += 2;
        } else {
            decoded.push_back(text[i]);
        }
    }
    return decoded;
}

std::string PercentEncode(const std::string& text)
{
    std::string encoded;
    for (const unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.') {
            encoded.push_back(static_cast<char>(c));
        } else {
            encoded.push_back('%');
            platform::AppendHexByte(encoded, c);
        }
    }
    return encoded;
}

} // namespace

// The browser panel's services besides its pages (which are files of the
// data folder): "/Pages/Silent.html" accepts and never answers, and the
// search service (setting SearchPath, "/Interfaces/Search.aspx" by default)
// takes the POST "word=<query>" and answers "bingo" followed by the address
// of the result page "/Pages/Search.html?word=<query, percent-encoded>".
// The journal "Search" gets each query as it was meant (its %XX decoded).
void InstallBrowserServices(ServiceContext& context)
{
    context.server.Route("/Pages/Silent.html", testsupport::HttpReply::Silence());
    const std::string result = "http://127.0.0.1:" + std::to_string(context.server.Port()) + "/Pages/Search.html?word=";
    Journal* journal = &context.journal;
    context.server.Route(context.settings.Get("SearchPath", "/Interfaces/Search.aspx"),
        [journal, result](const testsupport::HttpRequest& request) {
            if (request.method != "POST" || request.body.rfind("word=", 0) != 0)
                return testsupport::HttpReply::Status(400, "Bad Request");
            const std::string word = PercentDecode(request.body.substr(5));
            journal->Record("Search", word);
            testsupport::HttpReply reply;
            reply.body = "bingo" + result + PercentEncode(word);
            reply.Header("Content-Type", "text/plain");
            return reply;
        });
}

} // namespace outside
