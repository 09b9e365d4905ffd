#pragma once

// Unpacking the staged archives of the silent self-upgrade: a small layer
// over minizip's zip reader that addresses items by index with a cached
// information record, gives Windows attributes and file times, creates each
// item's folders and writes each item to a file, plus one call that unpacks
// a whole archive into a folder.
//
// Archives come from the server, so every item name is checked before
// anything is written (ZipItemRules.h): nothing lands outside the root
// folder, no link is created, and no link already in the root's tree is
// followed. An item is written under a temporary name beside its final one
// and renamed only when it was read whole with a matching CRC and no more
// bytes than it declared; an extractor writes at most
// `kMaxZipExtractedBytes` in all. One thread at a time per extractor; the
// process-wide last result is atomic.

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <cstdint>
#include <memory>

// Result codes.
constexpr int ZIP_OK = 0;
constexpr int ZIP_CANNOT_CREATE = 0x200;      // output file (or its folder) cannot be created, or the name is refused
constexpr int ZIP_READ_WRITE_FAILED = 0x400;  // reading the item or writing the output failed
constexpr int ZIP_BAD_LOCAL_HEADER = 0x700;   // the local header does not match the directory
constexpr int ZIP_CANNOT_READ = 0x800;        // the archive cannot be positioned or read
constexpr int ZIP_BAD_ARGUMENT = 0x10000;     // item index out of range, no handle
constexpr int ZIP_NOT_FOR_EXTRACTION = 0x80000;
constexpr int ZIP_ALREADY_OPEN = 0x1000000;

// A zip bomb stops here: the bytes one extractor may write in all.
constexpr std::uint64_t kMaxZipExtractedBytes = 1ull << 30;

struct ZipItemInfo {
    std::int32_t index = 0; // for the request of index -1: the number of items
    char name[260] = {};
    std::uint32_t attributes = 0;
    FILETIME accessTime {};
    FILETIME creationTime {};
    FILETIME modificationTime {};
    std::int32_t compressedSize = 0;
    std::int32_t uncompressedSize = 0;
};

class CZipExtractor {
public:
    CZipExtractor() = default;
    ~CZipExtractor();
    CZipExtractor(const CZipExtractor&) = delete;
    CZipExtractor& operator=(const CZipExtractor&) = delete;

    // Opens the archive; items are written below the current folder as it
    // is now. 0 when the central directory was read, else the code.
    int Open(const CString& path);
    // The same with an explicit root folder (a system path), so that
    // extraction never depends on the process-wide current folder.
    int Open(const CString& path, const CString& rootFolder);

    // Index -1 gives the number of items in `index` and nothing else.
    int GetItem(int index, ZipItemInfo& info);
    // Writes item `index` to `outputName`, a path relative to the root
    // folder (checked like an item name). A directory item creates its
    // folders.
    int ExtractItem(int index, const CString& outputName);
    int Close();

    bool IsOpen() const { return m_archive != nullptr; }
    // Lowers the bytes this extractor may write in all.
    void SetByteLimitForTesting(std::uint64_t limit) { m_byteLimit = limit; }
    int ItemCount() const { return m_itemCount; }
    // The items the reader can step to: fewer than ItemCount once a walk
    // found the directory ending (or broken) before the count it claims.
    int ReachableItemCount() const { return m_reachableCount; }

private:
    int MoveTo(int index);
    int ReadCurrentInfo(int index, ZipItemInfo& info);
    int WriteCurrentItem(const CString& destination, const ZipItemInfo& info);
    void CloseOpenItem();

    void* m_archive = nullptr; // minizip's unzFile
    int m_itemCount = 0;
    int m_reachableCount = 0;
    int m_currentIndex = -1;   // where the reader stands
    bool m_itemOpen = false;
    ZipItemInfo m_cached {};
    int m_cachedIndex = -1;
    bool m_cachedIsLink = false;
    bool m_cachedNameFits = true;
    CString m_rootFolder;      // with its trailing "\"
    std::uint64_t m_bytesWritten = 0;
    std::uint64_t m_byteLimit = kMaxZipExtractedBytes;
};

// What `OpenZipArchive` gives callers.
struct ZipArchiveHandle {
    int mode = 0; // 1: opened for extraction
    CZipExtractor extractor;
};

// Null (and the code kept as the last result) when opening fails.
std::unique_ptr<ZipArchiveHandle> OpenZipArchive(const CString& path);
// The handle forms of `GetItem` and `ExtractItem`: ZIP_BAD_ARGUMENT without
// a handle, ZIP_NOT_FOR_EXTRACTION for one not opened for extraction.
int ZipGetItem(ZipArchiveHandle* archive, int index, ZipItemInfo& info);
int ZipExtractItem(ZipArchiveHandle* archive, int index, const CString& outputName);
// The code of the last operation of any extractor in the process.
int LastZipResult();

// Creates root + path and its missing parents ("\" or "/" separated); an
// existing folder is no error. FALSE when a piece exists as something other
// than a folder, is a symbolic link, or cannot be made.
BOOL CreateFolderChain(const CString& root, const CString& path);

// Unpacks every item of the archive below `targetFolder` and clears the
// read-only attribute of each file written. FALSE when the archive does not
// exist or cannot be opened, or the target is no folder; otherwise TRUE,
// whatever single items gave.
BOOL ExtractZipToFolder(const CString& archivePath, const CString& targetFolder);
