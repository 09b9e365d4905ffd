#pragma once

// Encoding names and code pages of the text reader.

#include "platform/base/WinTypes.h"

#include <string>
#include <string_view>

namespace xml {

constexpr int kUnknownCodePage = -1;
constexpr int kUtf32Mark = 65005;

// 0 for an empty name (the system code page), 65005 for a name beginning
// with "UTF-32", -1 for a name that is not in the table (or longer than 99
// characters); ASCII capitals compare as small letters.
int CodePageFromEncodingName(std::string_view name);

// The number of names and of code pages in the table.
size_t EncodingNameCount();
size_t EncodingCodePageCount();

// False when either name is unknown; otherwise whether their code pages
// differ (0 counting as the system code page).
bool EncodingsDiffer(std::string_view first, std::string_view second);

// The code pages for which the wide-to-multibyte conversion takes no
// used-default-character flag.
bool IsNoFlagCodePage(int codePage);

// The encoding that the head of a file declares: an XML declaration's
// "encoding", or the charset of an HTML meta Content-Type tag; empty when
// it declares none.
std::string GetDeclaredEncoding(std::string_view head);

} // namespace xml
