/*
 * Checks a relative path taken from outside data and splits it into pieces, refusing anything that
 * could leave its base folder. One scan walks the name character by character, treating both
 * slashes as separators, dropping empty pieces and refusing "." and "..". The kept pieces are then
 * joined with backslashes into the folder part and the full relative path.
 */
#include "newswindow/ConfinedPath.h"

#include "platform/base/CodePage.h"

#include <string_view>
#include <vector>

namespace {

bool IsSeparator(char ch)
{
    return ch == '\\' || ch == '/';
}

} // namespace

std::optional<ConfinedPath> ConfinedRelativePath(const CString& name)
{
    const std::string_view text = name.view();
    if (text.empty() || IsSeparator(text.front()) || text.find(':') != std::string_view::npos)
        return std::nullopt;
    // A GBK trail byte may be "\", so pieces are split character by
    // character, never byte by byte.
    std::vector<std::string_view> pieces;
    size_t start = 0;
    size_t at = 0;
    bool endsWithSeparator = false;
    // Runs one step past the end (at equal to the size) so that the last piece is closed like any
    // other.
    while (at <= text.size()) {
        if (at < text.size() && !IsSeparator(text[at])) {
            // A lead byte at the very end with no byte after it counts as one byte, so at never
            // passes the end.
            at += IsDBCSLeadByte(static_cast<BYTE>(text[at])) && at + 1 < text.size() ? 2 : 1;
            endsWithSeparator = false;
            continue;
        }
        const std::string_view piece = text.substr(start, at - start);
        if (piece == "." || piece == "..")
            return std::nullopt;
        if (!piece.empty())
            pieces.push_back(piece);
        // Only a real separator sets the flag; the final pass at the end leaves it alone, so
        // "a\b\" is a directory and "a\b" is not.
        if (at < text.size())
            endsWithSeparator = true;
        start = ++at;
    }
    if (pieces.empty())
        return std::nullopt;
    ConfinedPath path;
    path.isDirectory = endsWithSeparator;
    std::string folder;
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        if (i > 0)
            folder.push_back('\\');
        folder.append(pieces[i]);
    }
    path.folderPart = CString(folder);
    for (std::string_view piece : pieces)
        path.pieces.emplace_back(piece);
    // Example: "x//y\z" gives pieces x, y and z, folder part "x\y" and relative path "x\y\z".
    path.relative = CString(folder.empty() ? std::string(pieces.back()) : folder + '\\' + std::string(pieces.back()));
    return path;
}
