#include "toolpanel/UserCollection.h"

#include "net/helpers/SplitText.h"
#include "platform/base/GbkText.h"
#include "toolpanel/ProfileText.h"
#include "toolpanel/ToolCatalogue.h"

#include <vector>

namespace toolpanel {

namespace {

constexpr const char* kSection = "UserInfor";
constexpr const char* kToolsKey = "ToolsCollection";
constexpr const char* kGamesKey = "MyGameCollection";

struct Spec {
    int32_t Id = 0;
    int32_t Position = 0;
    bool IsLocal = false;
    CString LocalName;
};

Spec ParseSpec(const CString& spec, int32_t entryIndex)
{
    Spec parsed;
    parsed.Id = LeadingInt(spec);
    int colon = spec.Find(':');
    parsed.Position = colon < 0 ? entryIndex : LeadingInt(spec.Mid(colon + 1));
    parsed.IsLocal = spec.Find('*') == 0 || parsed.Id == 0;
    if (parsed.IsLocal) {
        CString rest = spec.Mid(1);
        int nameEnd = rest.Find(':');
        parsed.LocalName = nameEnd < 0 ? CString() : rest.Left(nameEnd);
    }
    return parsed;
}

// A piece as the reader will find it again. The reader splits by
// characters, so a lead byte in the last place would take the "|" or ":"
// after it for its trail byte and shift every later piece: it goes. A
// separator standing as a character of its own would end the piece early:
// it becomes "_" (as a trail byte it is part of its character and stays).
CString ListPiece(CString text, const char* separators)
{
    for (const char* separator = separators; *separator; ++separator)
        text.Replace(*separator, '_');
    const std::string_view bytes = text.view();
    if (!bytes.empty() && platform::IsGbkLeadByte(static_cast<unsigned char>(bytes.back()))
        && IsCharBoundary(bytes, bytes.size() - 1))
        return CString(bytes.substr(0, bytes.size() - 1));
    return text;
}

} // namespace

bool IsValidUserFileName(const CString& userFileName)
{
    if (userFileName.IsEmpty() || userFileName == "." || userFileName == "..")
        return false;
    return userFileName.FindOneOf("\\/") < 0;
}

CString UserCollectionPath(const CString& moduleFolder, const CString& userFileName)
{
    return moduleFolder + "traviktools\\users\\" + userFileName;
}

int ParseUserCollection(const CString& text, ToolCatalogue& catalogue, ToolMap& target)
{
    if (text.IsEmpty())
        return static_cast<int>(target.size());
    std::vector<CString> pieces;
    SplitString(text, pieces, "|");
    int32_t entryIndex = 0;
    for (size_t i = 1; i < pieces.size(); i += 2) {
        const CString& namePiece = pieces[i - 1];
        Spec spec = ParseSpec(pieces[i], entryIndex++);
        if (spec.IsLocal) {
            catalogue.AddLocalTool(target, spec.LocalName, namePiece, 0, spec.Position);
        } else if (spec.Id > 0) {
            ToolRecord record;
            record.ToolId = spec.Id;
            // Shown and saved again while the entry cannot be fetched.
            record.ToolName = namePiece;
            record.Position = spec.Position;
            target[spec.Id] = record;
        }
        // A negative id is neither a catalogue tool nor a local program's
        // entry; it could only collide with this run's local ids.
    }
    return static_cast<int>(target.size());
}

CString FormatUserCollection(const ToolMap& tools)
{
    CString text;
    for (const auto& [id, record] : tools) {
        if (record.IsLocal) {
            text += ListPiece(record.ExePath, "|");
            text += "|*";
            text += ListPiece(record.ToolName, "|:");
            text.AppendFormat(":%d|", record.Position);
        } else {
            text += ListPiece(record.ToolName, "|");
            text.AppendFormat("|%d:%d|", id, record.Position);
        }
    }
    text.TrimRight('|');
    return text;
}

int LoadUserCollection(ToolCatalogue& catalogue, const CString& userFileName, ToolMap& target)
{
    catalogue.ClearCatalogue();
    if (!IsValidUserFileName(userFileName))
        return static_cast<int>(target.size());
    CString path = UserCollectionPath(catalogue.ModuleFolder(), userFileName);
    CString text = ReadWholeProfileString(kSection, kToolsKey, path);
    CString games = ReadWholeProfileString(kSection, kGamesKey, path);
    if (!text.IsEmpty() && !games.IsEmpty())
        text += "|";
    text += games;
    return ParseUserCollection(text, catalogue, target);
}

int SaveUserCollection(const ToolCatalogue& catalogue, const CString& userFileName)
{
    if (!IsValidUserFileName(userFileName))
        return 0;
    CString path = UserCollectionPath(catalogue.ModuleFolder(), userFileName);
    CString text = FormatUserCollection(catalogue.Snapshot());
    if (!EnsureFolderOf(path))
        return 0;
    if (!WriteProfileText(kSection, kToolsKey, text, path))
        return 0;
    return WriteProfileText(kSection, kGamesKey, "", path) ? 1 : 0;
}

CString ReadUserCollectionText(const CString& moduleFolder, const CString& userFileName)
{
    if (!IsValidUserFileName(userFileName))
        return {};
    return ReadWholeProfileString(kSection, kToolsKey, UserCollectionPath(moduleFolder, userFileName));
}

int WriteUserCollectionText(const CString& moduleFolder, const CString& userFileName, const CString& text)
{
    if (!IsValidUserFileName(userFileName))
        return 0;
    CString path = UserCollectionPath(moduleFolder, userFileName);
    return EnsureFolderOf(path) && WriteProfileText(kSection, kToolsKey, text, path) ? 1 : 0;
}

} // namespace toolpanel
