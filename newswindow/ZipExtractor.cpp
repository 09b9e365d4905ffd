/*
 * Extracts zip archives through minizip into a fixed root folder. `Open` records the item count.
 * `GetItem` walks to an item with `MoveTo`, reads its header and local extra field, and caches the
 * record for that index. `ExtractItem` checks the cached link and name flags and the confined
 * output path, creates the folders, and has `WriteCurrentItem` write a partial file that is
 * renamed into place only when complete. Each public result is also stored in one process-wide
 * atomic that `LastZipResult` reads.
 */
#include "newswindow/ZipExtractor.h"

#include "newswindow/ConfinedPath.h"
#include "newswindow/ZipItemRules.h"
#include "platform/base/CodePage.h"
#include "platform/base/LastError.h"
#include "platform/files/FileApi.h"
#include "platform/files/FileIo.h"
#include "platform/files/PathMapping.h"
#include "platform/kernel/KernelObject.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <unzip.h>
#include <vector>

namespace {

constexpr size_t kCopyBlockSize = 16'384;
// General-purpose flag bit 11 of a zip entry marks its name as UTF-8.
constexpr uLong kUtf8NameFlag = 1u << 11;
constexpr char kPartialEnding[] = ".~unzip";

// One code is shared by all extractors and threads. Relaxed order gives the last stored code but
// orders no other memory.
std::atomic<int>& LastResult()
{
    static std::atomic<int> result { ZIP_OK };
    return result;
}

int Keep(int code)
{
    LastResult().store(code, std::memory_order_relaxed);
    return code;
}

unzFile Reader(void* archive)
{
    return static_cast<unzFile>(archive);
}

// minizip's own opener uses plain fopen; the system opens every descriptor
// close-on-exec, so that a started updater inherits none.
voidpf ZCALLBACK OpenArchiveFile(voidpf, const void* nativePath, int)
{
    return std::fopen(static_cast<const char*>(nativePath), "rbe");
}

// "C:\a" becomes "C:\a\". An empty folder stays empty, which leaves the root relative.
CString WithTrailingSeparator(const CString& folder)
{
    if (folder.IsEmpty() || folder[folder.GetLength() - 1] == '\\' || folder[folder.GetLength() - 1] == '/')
        return folder;
    return folder + "\\";
}

CString CurrentFolder()
{
    // When the current folder cannot be read or does not fit 4,096 characters, the result is
    // empty, and the root becomes relative.
    std::vector<char> buffer(4096);
    const DWORD length = GetCurrentDirectory(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length == 0 || length >= buffer.size())
        return CString();
    return WithTrailingSeparator(CString(buffer.data(), static_cast<int>(length)));
}

// An item under the partial ending would share its name with the temporary
// file of another item, which would overwrite it.
bool HasPartialEnding(const CString& name)
{
    // The ending is 7 characters long. The comparison ignores case, so "x.~UNZIP" also counts.
    const int ending = static_cast<int>(sizeof kPartialEnding - 1);
    return name.GetLength() >= ending && name.Right(ending).CompareNoCase(kPartialEnding) == 0;
}

bool IsRealFolder(DWORD attributes)
{
    // A reparse point does not count as a folder, so a linked folder is refused like a file.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
        && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

// Closes the file handle of one output on every path.
struct OutputFile {
    HANDLE handle = INVALID_HANDLE_VALUE;
    ~OutputFile()
    {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
    // Marks the handle invalid, so the destructor does not close it a second time.
    bool Close()
    {
        const bool closed = CloseHandle(handle) != FALSE;
        handle = INVALID_HANDLE_VALUE;
        return closed;
    }
};

} // namespace

CZipExtractor::~CZipExtractor()
{
    Close();
}

int CZipExtractor::Open(const CString& path)
{
    return Open(path, CurrentFolder());
}

int CZipExtractor::Open(const CString& path, const CString& rootFolder)
{
    // A second `Open` without `Close` is refused, and the open archive is kept.
    if (m_archive)
        return Keep(ZIP_ALREADY_OPEN);
    m_rootFolder = WithTrailingSeparator(rootFolder);
    zlib_filefunc64_def functions {};
    fill_fopen64_filefunc(&functions);
    // Only the opener is replaced. Reading, seeking and closing keep minizip's stdio functions.
    functions.zopen64_file = OpenArchiveFile;
    const std::string native = platform::NativePath(path.view());
    unzFile archive = unzOpen2_64(native.c_str(), &functions);
    if (!archive)
        return Keep(ZIP_CANNOT_READ);
    unz_global_info64 global {};
    // Item indexes are int, so an archive claiming more than 0x7FFFFFFF items is refused.
    if (unzGetGlobalInfo64(archive, &global) != UNZ_OK || global.number_entry > 0x7FFFFFFF) {
        unzClose(archive);
        return Keep(ZIP_CANNOT_READ);
    }
    m_archive = archive;
    m_itemCount = static_cast<int>(global.number_entry);
    // At the start, every claimed item counts as reachable. `MoveTo` lowers the count at the first
    // failed step.
    m_reachableCount = m_itemCount;
    m_currentIndex = -1;
    m_cachedIndex = -1;
    m_bytesWritten = 0;
    return Keep(ZIP_OK);
}

void CZipExtractor::CloseOpenItem()
{
    if (m_itemOpen) {
        unzCloseCurrentFile(Reader(m_archive));
        m_itemOpen = false;
    }
}

int CZipExtractor::MoveTo(int index)
{
    // The reader walks the directory one item at a time, so an item it
    // could not step to ends the walk for every later index as well. Asking
    // again would walk the whole directory each time: an archive that claims
    // thousands of items would hold extraction for minutes.
    if (index >= m_reachableCount)
        return ZIP_CANNOT_READ;
    if (m_currentIndex < 0 || index < m_currentIndex) {
        // Moving backwards, or with no position yet, restarts the walk from the first item.
        if (unzGoToFirstFile(Reader(m_archive)) != UNZ_OK) {
            m_reachableCount = 0;
            return ZIP_CANNOT_READ;
        }
        m_currentIndex = 0;
    }
    while (m_currentIndex < index) {
        if (unzGoToNextFile(Reader(m_archive)) != UNZ_OK) {
            // If the step from index 2 fails, only indexes 0 to 2 stay reachable. A request for
            // index 3 or above then fails at once.
            m_reachableCount = m_currentIndex + 1;
            // Forces the next `MoveTo` to restart from the first item, since the reader's position
            // is now unknown.
            m_currentIndex = -1;
            return ZIP_CANNOT_READ;
        }
        ++m_currentIndex;
    }
    return ZIP_OK;
}

int CZipExtractor::ReadCurrentInfo(int index, ZipItemInfo& info)
{
    unzFile reader = Reader(m_archive);
    unz_file_info64 entry {};
    char name[sizeof info.name] = {};
    if (unzGetCurrentFileInfo64(reader, &entry, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
        return ZIP_CANNOT_READ;

    // The local extra field can be read only while the item is open.
    if (unzOpenCurrentFile(reader) != UNZ_OK)
        return ZIP_BAD_LOCAL_HEADER;
    m_itemOpen = true;
    const int extraSize = unzGetLocalExtrafield(reader, nullptr, 0);
    // A size of 0 leaves the buffer empty. A negative size is treated as a read error below.
    std::vector<BYTE> extra(extraSize > 0 ? static_cast<size_t>(extraSize) : 0);
    if (extraSize < 0 || (extraSize > 0 && unzGetLocalExtrafield(reader, extra.data(), extraSize) != extraSize)) {
        CloseOpenItem();
        return ZIP_CANNOT_READ;
    }
    CloseOpenItem();

    // The stored name length can exceed the buffer, so at most sizeof name - 1 bytes are taken.
    std::string text(name, std::min<size_t>(entry.size_filename, sizeof name - 1));
    if ((entry.flag & kUtf8NameFlag) != 0)
        text = platform::Utf8ToGbk(text);
    // A name that does not fit is never used cut short: the cut could give
    // it another meaning.
    m_cachedNameFits = entry.size_filename < sizeof name && text.size() < sizeof info.name;
    m_cachedIsLink = IsZipLinkEntry(static_cast<std::uint32_t>(entry.external_fa));

    ZipItemInfo record;
    record.index = index;
    text.copy(record.name, sizeof record.name - 1);
    record.attributes = ZipItemAttributes(static_cast<std::uint32_t>(entry.external_fa));
    ZipItemTimes times;
    times.modification = ZipDosTimeToFileTime(static_cast<std::uint32_t>(entry.dosDate));
    // Access and creation times default to the DOS modification time unless the extended timestamp
    // field supplies them.
    times.access = times.modification;
    times.creation = times.modification;
    ApplyExtendedTimestamp(extra.data(), extra.size(), times);
    record.accessTime = times.access;
    record.creationTime = times.creation;
    record.modificationTime = times.modification;
    // Sizes above 0x7FFFFFFF are clamped to that value to fit the int32 fields.
    record.compressedSize = static_cast<std::int32_t>(std::min<ZPOS64_T>(entry.compressed_size, 0x7FFFFFFF));
    record.uncompressedSize = static_cast<std::int32_t>(std::min<ZPOS64_T>(entry.uncompressed_size, 0x7FFFFFFF));
    // The link and name-fit flags cached above belong to this same index. `ExtractItem` relies on
    // them after `GetItem`.
    m_cached = record;
    m_cachedIndex = index;
    info = record;
    return ZIP_OK;
}

int CZipExtractor::GetItem(int index, ZipItemInfo& info)
{
    if (!m_archive || index < -1 || index >= m_itemCount)
        return Keep(ZIP_BAD_ARGUMENT);
    // Any item left open is closed first, so that `MoveTo` and the read start from a closed item.
    CloseOpenItem();
    if (index != -1 && index == m_cachedIndex) {
        info = m_cached;
        return Keep(ZIP_OK);
    }
    // Index -1 reports the item count in `info.index`, with every other field zero.
    if (index == -1) {
        info = ZipItemInfo {};
        info.index = m_itemCount;
        return Keep(ZIP_OK);
    }
    if (const int moved = MoveTo(index); moved != ZIP_OK)
        return Keep(moved);
    return Keep(ReadCurrentInfo(index, info));
}

int CZipExtractor::WriteCurrentItem(const CString& destination, const ZipItemInfo& info)
{
    const std::uint64_t declared = static_cast<std::uint64_t>(info.uncompressedSize);
    // The first test keeps the subtraction from wrapping. With a limit of 100, 90 already written
    // and 20 declared, 20 > 10 and the item is refused before any file is made.
    if (m_bytesWritten > m_byteLimit || declared > m_byteLimit - m_bytesWritten)
        return ZIP_READ_WRITE_FAILED;
    const CString partial = destination + kPartialEnding;
    OutputFile output;
    // Share mode 0 keeps others from opening the partial file. CREATE_ALWAYS replaces a partial
    // file left by an earlier try.
    output.handle = CreateFile(partial, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, info.attributes, nullptr);
    if (output.handle == INVALID_HANDLE_VALUE)
        return ZIP_CANNOT_CREATE;

    unzFile reader = Reader(m_archive);
    bool failed = unzOpenCurrentFile(reader) != UNZ_OK;
    m_itemOpen = !failed;
    std::vector<BYTE> block(kCopyBlockSize);
    std::uint64_t written = 0;
    while (!failed) {
        const int read = unzReadCurrentFile(reader, block.data(), static_cast<unsigned>(block.size()));
        if (read == 0)
            break;
        written += read > 0 ? static_cast<std::uint64_t>(read) : 0;
        // Reading fails as soon as the data outgrows the declared size or the archive's byte
        // limit, so an understated header cannot pass either limit.
        if (read < 0 || written > declared || m_bytesWritten + written > m_byteLimit) {
            failed = true;
            break;
        }
        DWORD done = 0;
        failed = WriteFile(output.handle, block.data(), static_cast<DWORD>(read), &done, nullptr) == FALSE
            || done != static_cast<DWORD>(read);
    }
    if (m_itemOpen) {
        // The CRC is checked only here, after the item was read whole.
        failed = unzCloseCurrentFile(reader) != UNZ_OK || failed;
        m_itemOpen = false;
    }
    // Bytes read count against the limit even when the item fails.
    m_bytesWritten += written;
    if (!failed)
        failed = SetFileTime(output.handle, &info.creationTime, &info.accessTime, &info.modificationTime) == FALSE;
    failed = !output.Close() || failed;
    if (!failed)
        failed = MoveFileEx(partial, destination, MOVEFILE_REPLACE_EXISTING) == FALSE;
    if (failed) {
        DeleteFile(partial);
        return ZIP_READ_WRITE_FAILED;
    }
    return ZIP_OK;
}

int CZipExtractor::ExtractItem(int index, const CString& outputName)
{
    if (!m_archive)
        return Keep(ZIP_BAD_ARGUMENT);
    CloseOpenItem();
    if (index < 0 || index >= m_itemCount)
        return Keep(ZIP_BAD_ARGUMENT);
    ZipItemInfo info;
    if (const int got = GetItem(index, info); got != ZIP_OK)
        return got;
    // Links, and names that did not fit whole, are never written.
    if (m_cachedIsLink || !m_cachedNameFits)
        return Keep(ZIP_CANNOT_CREATE);
    const auto target = ConfinedRelativePath(outputName);
    if (!target || HasPartialEnding(target->relative))
        return Keep(ZIP_CANNOT_CREATE);
    // A directory item, or a path ending in a separator, only creates its folder chain.
    if ((info.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || target->isDirectory)
        return Keep(CreateFolderChain(m_rootFolder, target->relative) ? ZIP_OK : ZIP_CANNOT_CREATE);
    if (!target->folderPart.IsEmpty() && !CreateFolderChain(m_rootFolder, target->folderPart))
        return Keep(ZIP_CANNOT_CREATE);
    const CString destination = m_rootFolder + target->relative;
    // An existing real folder at the destination is never replaced by a file.
    if (IsRealFolder(GetFileAttributes(destination)))
        return Keep(ZIP_CANNOT_CREATE);
    return Keep(WriteCurrentItem(destination, info));
}

int CZipExtractor::Close()
{
    if (m_archive) {
        CloseOpenItem();
        unzClose(Reader(m_archive));
        m_archive = nullptr;
    }
    m_itemCount = 0;
    m_reachableCount = 0;
    m_currentIndex = -1;
    m_cachedIndex = -1;
    return ZIP_OK;
}

std::unique_ptr<ZipArchiveHandle> OpenZipArchive(const CString& path)
{
    auto archive = std::make_unique<ZipArchiveHandle>();
    // A failed `Open` gives nullptr, and `LastZipResult` then holds the reason.
    if (archive->extractor.Open(path) != ZIP_OK)
        return nullptr;
    // Mode 1 marks the handle as open for extraction. `ZipGetItem` and `ZipExtractItem` refuse any
    // other mode.
    archive->mode = 1;
    return archive;
}

int ZipGetItem(ZipArchiveHandle* archive, int index, ZipItemInfo& info)
{
    if (!archive)
        return Keep(ZIP_BAD_ARGUMENT);
    if (archive->mode != 1)
        return Keep(ZIP_NOT_FOR_EXTRACTION);
    return archive->extractor.GetItem(index, info);
}

int ZipExtractItem(ZipArchiveHandle* archive, int index, const CString& outputName)
{
    if (!archive)
        return Keep(ZIP_BAD_ARGUMENT);
    if (archive->mode != 1)
        return Keep(ZIP_NOT_FOR_EXTRACTION);
    return archive->extractor.ExtractItem(index, outputName);
}

int LastZipResult()
{
    return LastResult().load(std::memory_order_relaxed);
}

BOOL CreateFolderChain(const CString& root, const CString& path)
{
    if (path.IsEmpty())
        return TRUE;
    // The appended separator makes the path a directory, so every one of its parts comes back as a
    // piece.
    const auto chain = ConfinedRelativePath(path + "\\");
    if (!chain)
        return FALSE;
    // Each piece is made or checked in turn, so that a link anywhere in the
    // chain stops the walk instead of being followed.
    CString folder = WithTrailingSeparator(root);
    for (const CString& piece : chain->pieces) {
        folder += piece;
        const DWORD attributes = GetFileAttributes(folder);
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            // ERROR_ALREADY_EXISTS is tolerated because another creator may have made the folder
            // in the meantime. The next test still requires a real folder.
            if (!CreateDirectory(folder, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
                return FALSE;
            if (!IsRealFolder(GetFileAttributes(folder)))
                return FALSE;
        } else if (!IsRealFolder(attributes)) {
            return FALSE;
        }
        folder += "\\";
    }
    return TRUE;
}

// Returns TRUE once the archive opens, even when single items fail. A failed item is skipped and
// the loop goes on.
BOOL ExtractZipToFolder(const CString& archivePath, const CString& targetFolder)
{
    const DWORD archiveAttributes = GetFileAttributes(archivePath);
    if (archiveAttributes == INVALID_FILE_ATTRIBUTES || (archiveAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return FALSE;
    if (!IsRealFolder(GetFileAttributes(targetFolder)))
        return FALSE;
    const CString root = WithTrailingSeparator(targetFolder);
    CZipExtractor extractor;
    if (extractor.Open(archivePath, root) != ZIP_OK)
        return FALSE;
    ZipItemInfo count;
    extractor.GetItem(-1, count);
    // The reachable count is read again on each pass, so the loop stops as soon as a failed walk
    // lowers it.
    for (int index = 0; index < count.index && index < extractor.ReachableItemCount(); ++index) {
        ZipItemInfo info;
        if (extractor.GetItem(index, info) != ZIP_OK)
            continue;
        if (extractor.ExtractItem(index, info.name) != ZIP_OK)
            continue;
        // `ExtractItem` succeeded with this same name, which means it already passed
        // `ConfinedRelativePath` there.
        const auto path = ConfinedRelativePath(info.name);
        if ((info.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || path->isDirectory)
            continue;
        const CString written = root + path->relative;
        const DWORD attributes = GetFileAttributes(written);
        // A written file carrying the read-only attribute from the archive is reset to normal
        // attributes.
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
            SetFileAttributes(written, FILE_ATTRIBUTE_NORMAL);
    }
    extractor.Close();
    return TRUE;
}
