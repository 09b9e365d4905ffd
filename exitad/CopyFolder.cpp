/*
 * CopyFolder makes both paths end in a separator, computes the target's folder key once, and hands
 * both to CopyContents, which walks the source recursively. Each entry is filtered (dots,
 * over-long paths, unreadable entries, reparse points), files are copied over their namesakes, and
 * sub-folders are created in the target and recursed into. The target's key is passed down
 * unchanged, so the target folder is recognised and skipped at any depth when it lies inside the
 * source.
 */
#include "exitad/CopyFolder.h"

#include "platform/files/FileApi.h"
#include "platform/files/FileFind.h"
#include "platform/framework/app/CWinApp.h"

#include <string>
#include <vector>

namespace {

// A separator is added only when neither kind ends the folder, so "C:\a/" is returned as it is.
CString WithSeparator(const CString& folder)
{
    if (folder.view().ends_with('\\') || folder.view().ends_with('/'))
        return folder;
    return folder + "\\";
}

// The folder as one spelling: absolute, "/" between names, "." and ".."
// resolved, no trailing separator. Two paths to one folder through the
// same names compare equal.
std::string FolderKey(const CString& folder)
{
    std::string path = folder.str();
    // A path that does not start with a separator is joined to the current directory; when that
    // directory cannot be read within MAX_PATH, the path is kept as given.
    if (path.empty() || (path[0] != '\\' && path[0] != '/')) {
        char current[MAX_PATH] = {};
        const DWORD length = GetCurrentDirectory(MAX_PATH, current);
        if (length > 0 && length < MAX_PATH)
            path = std::string(current) + "\\" + path;
    }
    std::vector<std::string> names;
    size_t start = 0;
    // Splits on either separator, drops empty and "." names, and lets ".." remove the previous
    // name without going above the root: "\a\.\b\..\c" gives the names a, c and the key "/a/c".
    while (start <= path.size()) {
        size_t end = path.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = path.size();
        const std::string name = path.substr(start, end - start);
        if (name == "..") {
            if (!names.empty())
                names.pop_back();
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
        start = end + 1;
    }
    std::string key;
    for (const std::string& name : names)
        key += "/" + name;
    return key;
}

void CopyFileShowingWait(const CString& source, const CString& target)
{
    CWinApp* app = AfxGetApp();
    if (app != nullptr)
        app->BeginWaitCursor();
    // FALSE as the last argument lets the copy replace an existing target file; the result is
    // ignored, so a file that fails is skipped.
    CopyFile(source, target, FALSE);
    if (app != nullptr)
        app->EndWaitCursor();
}

void CopyContents(const CString& source, const CString& target, const std::string& topTargetKey)
{
    // The result is ignored because the folder may already exist.
    CreateDirectory(target, nullptr);
    CFileFind finder;
    BOOL more = finder.FindFile(source + "*.*");
    while (more) {
        // FindNextFile must run before the first entry can be read; its result says whether
        // another entry follows the current one.
        more = finder.FindNextFile();
        if (finder.IsDots())
            continue;
        const CString name = finder.GetFileName();
        const CString sourceEntry = source + name;
        const CString targetEntry = target + name;
        // An entry is skipped when its path plus one more byte would reach MAX_PATH, on either the
        // source or the target side.
        if (sourceEntry.GetLength() + 1 >= static_cast<int>(MAX_PATH) || targetEntry.GetLength() + 1 >= static_cast<int>(MAX_PATH))
            continue;
        const DWORD attributes = GetFileAttributes(sourceEntry);
        // Reparse points such as symbolic links and junctions are neither copied nor followed.
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
            continue;
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            CopyFileShowingWait(sourceEntry, targetEntry);
            continue;
        }
        // Folders are compared by key, so a copy from "C:\src\" into "C:\src\out\" does not copy
        // the target into itself.
        if (FolderKey(sourceEntry) == topTargetKey)
            continue;
        const CString targetFolder = targetEntry + "\\";
        // Every folder on the target path must exist before the recursion copies files into it.
        MakeSureDirectoryPathExists(targetFolder);
        CopyContents(sourceEntry + "\\", targetFolder, topTargetKey);
    }
}

} // namespace

BOOL CopyFolder(const CString& source, const CString& target)
{
    const CString targetFolder = WithSeparator(target);
    CopyContents(WithSeparator(source), targetFolder, FolderKey(targetFolder));
    return TRUE;
}
