#pragma once

// Page addresses: resolving a link against the page it is on, and telling
// which addresses the control may fetch. http addresses resolve as URLs do
// (through libcurl's URL parser); "res://" addresses name a module file and
// a resource inside it ("res://\opt\box\Parthen.EXE/gif/ErrorImage"), and
// a relative link on such a page names another resource of that module.
// Thread-safe.

#include <optional>
#include <string>
#include <string_view>

namespace platform::browser {

enum class UrlKind { Http, Resource, Other };

UrlKind KindOf(std::string_view url);

// The absolute address of `reference` on a page at `base`; `reference`
// itself when it is absolute or `base` is not an address; empty when
// `reference` cannot be read against `base`.
std::string ResolveUrl(std::string_view base, std::string_view reference);

// True for "http://127.0.0.1[:port]/..." and "http://localhost[:port]/...":
// the only addresses the control fetches over the network.
bool IsLoopbackHttp(std::string_view url);

struct ResourceUrl {
    // The module's file as the address writes it (a system path).
    std::string module;
    // The resource part after the module, without the leading "/".
    std::string resource;
};
std::optional<ResourceUrl> ParseResourceUrl(std::string_view url);

// The address without its "#fragment".
std::string_view WithoutFragment(std::string_view url);

} // namespace platform::browser
