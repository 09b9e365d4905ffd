#pragma once

// The user's list on the box's server: the list text ("5|9", the ids of the
// user's catalogue tools), its upload and download through the enciphered
// form exchange, and the id list helpers of the synchronisation.
// Thread-safe; the exchanges block their caller (a worker).

#include "platform/base/CString.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace toolpanel {

class ToolCatalogue;

struct UserListService {
    // "http://" + the services' host + the upload and download paths.
    CString uploadUrl;
    CString downloadUrl;
    // The user-list key part of the exchange.
    CString keyPart;
};

struct UserListAccount {
    // The user file name the host gave, sent as the user.
    CString user;
    CString password;
};

// The ids of `b` that are not in `a`, ascending, each once.
std::vector<int32_t> IdListDifference(const std::vector<int32_t>& a, const std::vector<int32_t>& b);
// `b`, then "|<id>" for every id of `a` that `b` lacks, ascending, each
// once; no leading "|" when `b` is empty.
CString MergeIdLists(const CString& a, const CString& b);

// The ids of a server list text in its order, repeats kept; pieces that are
// not positive ids are no tools and are left out.
std::vector<int32_t> ServerListIds(const CString& text);
// The same ids joined by "|".
CString JoinIds(const std::vector<int32_t>& ids);
// The catalogue's tools that are not local programs, ascending.
std::vector<int32_t> CatalogueToolIds(const ToolCatalogue& catalogue);

// The server's list text, cut before its first "-"; nothing when the
// exchange fails, the code is not "100", the reply has no list, or the user
// name cannot be sent ("&" or "=" would change the form).
std::optional<CString> DownloadUserCollection(const UserListService& service, const CString& user);
// True when the server took the list (code "100"). The counts are those of
// the catalogue's server tools and local programs.
bool UploadUserCollection(const UserListService& service, const UserListAccount& account, const CString& listText,
    int serverToolCount, int localToolCount);

} // namespace toolpanel
