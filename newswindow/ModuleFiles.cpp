/*
 * File helpers for the self-upgrade. One streams an MD5 digest over a file in 64 KiB blocks.
 * Another lists a tree recursively and clears each file's attributes on the way. A containment
 * test uses ConfinedRelativePath to split the part of a path below a folder, then checks each step
 * on disk so that only real directories lead to a real file.
 */
#include "newswindow/ModuleFiles.h"

#include "net/cipher/Md5Digest.h"
#include "newswindow/ConfinedPath.h"
#include "platform/files/FileApi.h"
#include "platform/files/FileFind.h"
#include "platform/files/FileIo.h"
#include "platform/kernel/KernelObject.h"

#include <array>

namespace {

constexpr DWORD kDigestBlock = 64 * 1024;

// kind is FILE_ATTRIBUTE_DIRECTORY for a folder or 0 for a file; a missing path or any reparse
// point fails either way.
bool IsReal(DWORD attributes, DWORD kind)
{
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0
        && (attributes & FILE_ATTRIBUTE_DIRECTORY) == kind;
}

} // namespace

CString GetFileMd5(const CString& path)
{
    HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return CString();
    CMd5Digest digest;
    std::vector<BYTE> block(kDigestBlock);
    bool failed = false;
    for (;;) {
        DWORD read = 0;
        // A read error gives an empty result rather than the digest of part of the file.
        if (!ReadFile(file, block.data(), kDigestBlock, &read, nullptr)) {
            failed = true;
            break;
        }
        if (read == 0)
            break;
        digest.Update(block.data(), read);
    }
    CloseHandle(file);
    return failed ? CString() : digest.HexDigest();
}

void WalkFolderFiles(const CString& folder, std::vector<CString>& paths)
{
    CString base = folder;
    // A separator is appended only when the folder lacks one; an empty folder stays empty, so
    // "*.*" is searched in the current directory.
    if (!base.IsEmpty() && base[base.GetLength() - 1] != '\\' && base[base.GetLength() - 1] != '/')
        base += "\\";
    CFileFind finder;
    BOOL more = finder.FindFile(base + "*.*");
    while (more) {
        // Advances before reading, because CFileFind makes the first entry available only after
        // FindNextFile; the returned flag says whether another entry follows, so the last entry is
        // still handled.
        more = finder.FindNextFile();
        if (finder.IsDots())
            continue;
        const CString path = base + finder.GetFileName();
        if (finder.IsDirectory()) {
            WalkFolderFiles(path, paths);
            continue;
        }
        // Clears read-only and other attributes so that a later copy or delete can replace the
        // file.
        SetFileAttributes(path, FILE_ATTRIBUTE_NORMAL);
        paths.push_back(path);
    }
}

bool IsRegularFileInside(const CString& path, const CString& folder)
{
    // The path must start with the folder text exactly as given and be longer than it.
    if (folder.IsEmpty() || path.GetLength() <= folder.GetLength() || path.Left(folder.GetLength()) != folder)
        return false;
    const auto relative = ConfinedRelativePath(path.Mid(folder.GetLength()));
    if (!relative || relative->isDirectory)
        return false;
    CString reached = folder;
    // Each folder piece is checked on disk in order, so a link or a non-folder anywhere along the
    // way refuses the path.
    for (size_t i = 0; i + 1 < relative->pieces.size(); ++i) {
        reached += relative->pieces[i];
        if (!IsReal(GetFileAttributes(reached), FILE_ATTRIBUTE_DIRECTORY))
            return false;
        reached += "\\";
    }
    return IsReal(GetFileAttributes(folder + relative->relative), 0);
}
