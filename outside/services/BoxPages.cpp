/*
 * Serves a folder of static pages and a search endpoint on the loopback server. Install reads each
 * file and routes a fixed copy of it, adds routes for missing and silent pages, and routes the
 * search path to a handler. The handler decodes the posted word, records it and answers with a
 * result address. SearchQueries returns a copy of the recorded words.
 */
#include "outside/services/BoxPages.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace outside {

namespace {

// Any other extension, including none, is sent as text/html.
std::string ContentType(const std::filesystem::path& file)
{
    const std::string extension = file.extension().string();
    if (extension == ".png")
        return "image/png";
    if (extension == ".gif")
        return "image/gif";
    if (extension == ".css")
        return "text/css";
    // The pages say their charset themselves, as the box's pages do.
    return "text/html";
}

std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string PercentEncode(const std::string& text)
{
    static const char* hex = "0123456789ABCDEF";
    std::string encoded;
    // Letters, digits, '-', '_' and '.' pass through. Every other byte becomes '%' and the hex
    // digits of its high and low nibbles, so a space becomes "%20" and the byte 0xE4 becomes
    // "%E4".
    for (const unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.')
            encoded.push_back(static_cast<char>(c));
        else {
            encoded.push_back('%');
            encoded.push_back(hex[c >> 4]);
            encoded.push_back(hex[c & 15]);
        }
    }
    return encoded;
}

// The panel escapes the form's reserved characters as %XX; everything else
// comes as raw UTF-8.
std::string PercentDecode(const std::string& text)
{
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        // A '%' is decoded only with two hex digits after it; otherwise it is copied as it stands.
        // '+' stays '+'. For example, "a%26b" gives "a&b".
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1]))
            && std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            decoded.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else {
            decoded.push_back(text[i]);
        }
    }
    return decoded;
}

} // namespace

BoxPages::BoxPages(std::string folder, std::string searchPath)
    : m_folder(std::move(folder))
    , m_searchPath(std::move(searchPath))
{
}

void BoxPages::Install(testsupport::LoopbackHttpServer& server)
{
    // Only regular files directly in the folder are routed, and each body is read here, so later
    // edits to a file are not served.
    for (const auto& entry : std::filesystem::directory_iterator(m_folder)) {
        if (!entry.is_regular_file())
            continue;
        testsupport::HttpReply reply;
        reply.body = ReadFile(entry.path());
        reply.Header("Content-Type", ContentType(entry.path()));
        server.Route("/Pages/" + entry.path().filename().string(), reply);
    }
    server.Route("/Pages/Missing.html", testsupport::HttpReply::Status(404, "Not Found"));
    server.Route("/Pages/MissingFrame.html", testsupport::HttpReply::Status(404, "Not Found"));
    server.Route("/Pages/Silent.html", testsupport::HttpReply::Silence());
    const std::string resultBase = server.Url("/Pages/Search.html?word=");
    server.Route(m_searchPath, [this, resultBase](const testsupport::HttpRequest& request) {
        testsupport::HttpReply reply;
        // rfind at position 0 is a prefix test. The body must start with "word=", and any other
        // method or body answers 400.
        if (request.method != "POST" || request.body.rfind("word=", 0) != 0)
            return testsupport::HttpReply::Status(400, "Bad Request");
        const std::string word = PercentDecode(request.body.substr(5));
        {
            // The lock lets SearchQueries copy the list while a request appends to it.
            std::lock_guard guard(m_mutex);
            m_queries.push_back(word);
        }
        reply.body = "bingo" + resultBase + PercentEncode(word);
        reply.Header("Content-Type", "text/plain");
        return reply;
    });
}

std::vector<std::string> BoxPages::SearchQueries() const
{
    std::lock_guard guard(m_mutex);
    return m_queries;
}

} // namespace outside
