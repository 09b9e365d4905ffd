#pragma once

// The browser panel's special addresses: links that end with ".project",
// ".online", ".commend" or "pindrel.project" are not navigated but become
// host notifications, with the number the address carries. Also the body of
// the search request. Pure functions.

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "webpanel/WendlowExports.h"

#include <optional>

struct SpecialLink {
    WPARAM code = 0;
    LPARAM value = 0;
};

// The notification an address (GBK, as the browser gave it) stands for;
// nothing for an address the panel navigates normally. The endings compare
// with their case. "%7c" and "%7C" count as "|"; the value is the decimal
// number at the start of the last part of the address split at "|" (of the
// second part for "pindrel.project"; 0 when there is none).
std::optional<SpecialLink> SpecialLinkOf(const CString& url);

// The search request's body from the query in the system code page:
// "word=" + the query in UTF-8, with only the form's reserved characters
// "%", "&", "+" and "=" percent-encoded.
std::string SearchBody(const CString& query);

// The result address a search reply names: the reply (at most its first
// 260 bytes) must begin with "bingo"; every "bingo" is removed and line
// breaks at the end are stripped; only an http or https address counts.
std::optional<CString> SearchResultUrl(std::string_view reply);
