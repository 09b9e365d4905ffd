/*
 * Helpers for syncing the user's list. List texts are ids joined by "|", and the difference and
 * merge functions compare them as sets of ids. Download and upload post a form through
 * CipherPostRequest and accept only a reply whose code field is "100". A user name containing "&"
 * or "=" is refused before any request is made.
 */
#include "toolpanel/dialogs/UserListExchange.h"

#include "net/cipher/FormExchange.h"
#include "net/cipher/Md5Digest.h"
#include "net/helpers/SplitText.h"
#include "toolpanel/ToolCatalogue.h"

#include <algorithm>
#include <set>

namespace toolpanel {

namespace {

constexpr char kAccepted[] = "100";

// A value with "&" or "=" would add fields of its own to the form text.
bool CanBeSent(const CString& value)
{
    return value.Find('&') < 0 && value.Find('=') < 0;
}

bool HasField(const CString& answer, const char* name)
{
    const CString field = CString(name) + "=";
    // The field name must open the reply or follow "&", so a longer field name that merely ends in
    // "cfg" does not count; "code=100&cfg=5|9" has a cfg field.
    return answer.Left(field.GetLength()) == field || answer.Find("&" + field) >= 0;
}

} // namespace

std::vector<int32_t> IdListDifference(const std::vector<int32_t>& a, const std::vector<int32_t>& b)
{
    const std::set<int32_t> present(a.begin(), a.end());
    std::set<int32_t> missing;
    for (int32_t id : b) {
        if (!present.count(id))
            missing.insert(id);
    }
    // The set sorts and removes repeats: with a {5} and b {9, 3, 9, 5}, the result is {3, 9}.
    return { missing.begin(), missing.end() };
}

CString MergeIdLists(const CString& a, const CString& b)
{
    std::vector<int> first;
    std::vector<int> second;
    SplitInts(a, first, "|");
    SplitInts(b, second, "|");
    CString merged = b;
    // Appends the ids of a that b lacks. For a "3|7" and b "7|1", the result is "7|1|3".
    for (int32_t id : IdListDifference({ second.begin(), second.end() }, { first.begin(), first.end() })) {
        CString piece;
        piece.Format(merged.IsEmpty() ? "%d" : "|%d", id);
        merged += piece;
    }
    return merged;
}

std::vector<int32_t> ServerListIds(const CString& text)
{
    std::vector<int> pieces;
    SplitInts(text, pieces, "|");
    std::vector<int32_t> ids;
    // Zero and negative pieces are dropped, and repeats stay: "5|0|9|5" gives 5, 9, 5.
    std::copy_if(pieces.begin(), pieces.end(), std::back_inserter(ids), [](int id) { return id > 0; });
    return ids;
}

CString JoinIds(const std::vector<int32_t>& ids)
{
    CString text;
    for (int32_t id : ids) {
        CString piece;
        piece.Format(text.IsEmpty() ? "%d" : "|%d", id);
        text += piece;
    }
    return text;
}

std::vector<int32_t> CatalogueToolIds(const ToolCatalogue& catalogue)
{
    std::vector<int32_t> ids;
    for (const auto& [id, tool] : catalogue.Snapshot()) {
        // Local programs are left out; the upload sends their count separately.
        if (!tool.IsLocal)
            ids.push_back(id);
    }
    return ids;
}

std::optional<CString> DownloadUserCollection(const UserListService& service, const CString& user)
{
    if (!CanBeSent(user))
        return std::nullopt;
    CString answer;
    if (!CipherPostRequest("u=" + user, service.downloadUrl, service.keyPart, answer))
        return std::nullopt;
    // The reply needs both the accepted code and a cfg field; either one alone gives nothing.
    if (GetReplyField(answer, "code") != kAccepted || !HasField(answer, "cfg"))
        return std::nullopt;
    CString list = GetReplyField(answer, "cfg");
    const int suffix = list.Find('-');
    // "5|9-x" gives "5|9"; a list without "-" is returned whole.
    return suffix >= 0 ? list.Left(suffix) : list;
}

bool UploadUserCollection(const UserListService& service, const UserListAccount& account, const CString& listText,
    int serverToolCount, int localToolCount)
{
    if (!CanBeSent(account.user))
        return false;
    CMd5Digest digest;
    // Only the MD5 hex digest of the password goes into the form.
    digest.Update(account.password);
    CString body;
    body.Format("u=%s&p=%s&c=%s&count=%d&LocalToolsCount=%d", account.user.GetString(),
        digest.HexDigest().GetString(), listText.GetString(), serverToolCount, localToolCount);
    CString answer;
    // Returns false both when the exchange fails and when the server answers with any code other
    // than "100".
    return CipherPostRequest(body, service.uploadUrl, service.keyPart, answer)
        && GetReplyField(answer, "code") == kAccepted;
}

} // namespace toolpanel
