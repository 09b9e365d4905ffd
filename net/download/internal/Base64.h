#pragma once

// Standard base64 (A-Z, a-z, 0-9, "+", "/") with "=" padding, for the Basic
// authentication lines.

#include <string>
#include <string_view>

// Empty for empty input.
std::string Base64Encode(std::string_view bytes);
