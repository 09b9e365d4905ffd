/*
 * Implements named page-file shared memory on top of NamedObjectFile. CreateFileMappingA and
 * OpenFileMappingA both go through OpenMapping, which opens or creates the backing file and
 * registers a MappingObject in the kernel handle table. MapViewOfFile looks that object up by
 * handle, maps its descriptor shared from offset 0, and records the view in a process-wide table
 * keyed by address. UnmapViewOfFile removes that record and unmaps exactly the recorded length.
 * Each view holds a shared reference to its MappingObject, so the backing file stays open after
 * CloseHandle until the last view is unmapped.
 */
#include "platform/kernel/FileMapping.h"

#include "platform/base/LastError.h"
#include "platform/base/Lock.h"
#include "platform/kernel/internal/NamedObject.h"
#include "platform/kernel/KernelObject.h"

#include <sys/mman.h>
#include <unordered_map>

namespace platform {
namespace {

class MappingObject final : public KernelObject {
public:
    explicit MappingObject(std::unique_ptr<NamedObjectFile> file)
        : m_file(std::move(file))
    {
    }
    int Descriptor() const { return m_file->Descriptor(); }
    std::size_t Size() const { return m_file->Size(); }

private:
    std::unique_ptr<NamedObjectFile> m_file;
};

struct View {
    void* address = nullptr;
    std::size_t length = 0;
    // A view keeps its mapping alive after the handle is closed.
    std::shared_ptr<MappingObject> mapping;
};

// Process-wide record of live views, keyed by the address mmap returned; its lock lets Add and
// Remove run from any thread.
class ViewTable {
public:
    void Add(void* address, View view)
    {
        LockGuard guard(m_lock);
        m_views.emplace(address, std::move(view));
    }
    // The view at `address`, removed; an empty one when there is none.
    View Remove(const void* address)
    {
        LockGuard guard(m_lock);
        auto found = m_views.find(address);
        // An address that was never mapped, or was already unmapped, finds nothing; the default
        // View's null address is what UnmapViewOfFile checks for.
        if (found == m_views.end())
            return {};
        View view = std::move(found->second);
        m_views.erase(found);
        return view;
    }

private:
    Lock m_lock;
    std::unordered_map<const void*, View> m_views GUARDED_BY(m_lock);
};

ViewTable& Views()
{
    // Allocated once and never deleted, so the table stays reachable even while static destructors
    // run at exit.
    static ViewTable* views = new ViewTable;
    return *views;
}

HANDLE OpenMapping(LPCSTR name, NamedOpen mode, std::size_t size)
{
    NamedObjectFile::Result opened = NamedObjectFile::Open(NamedKind::Mapping, name, mode, size, nullptr);
    if (!opened.file) {
        SetLastError(opened.error);
        return nullptr;
    }
    return AddNamedObjectHandle(std::make_shared<MappingObject>(std::move(opened.file)), opened.created, mode);
}

} // namespace

std::size_t FileMappingSize(HANDLE mapping)
{
    auto object = FindKernelObjectOf<MappingObject>(HandleValue(mapping));
    return object ? object->Size() : 0;
}

} // namespace platform

HANDLE CreateFileMappingA(HANDLE file, SECURITY_ATTRIBUTES*, DWORD protect, DWORD maximumSizeHigh, DWORD maximumSizeLow,
    LPCSTR name)
{
    // Example: high 1 and low 0x1000 give 0x100001000 bytes.
    std::size_t size = (static_cast<std::size_t>(maximumSizeHigh) << 32) | maximumSizeLow;
    // Only page-file mappings with a non-empty name, a nonzero size and one of the two page
    // protections get past this check.
    if (file != INVALID_HANDLE_VALUE || !name || !*name || size == 0 || (protect != PAGE_READWRITE && protect != PAGE_READONLY)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return platform::OpenMapping(name, platform::NamedOpen::CreateOrOpen, size);
}

HANDLE OpenFileMappingA(DWORD, BOOL, LPCSTR name)
{
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Size 0 here, because an opener takes the size that the creator gave.
    return platform::OpenMapping(name, platform::NamedOpen::OpenExisting, 0);
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes)
{
    auto object = platform::FindKernelObjectOf<platform::MappingObject>(HandleValue(mapping));
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (offsetHigh != 0 || offsetLow != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Example: for a 4096-byte mapping, bytes 0 maps 4096, bytes 100 maps 100, and bytes 5000
    // fails below.
    std::size_t length = bytes == 0 ? object->Size() : bytes;
    if (length > object->Size()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // Any access without FILE_MAP_WRITE, FILE_MAP_READ included, gives a read-only view.
    int protection = PROT_READ | ((access & FILE_MAP_WRITE) != 0 ? PROT_WRITE : 0);
    void* address = mmap(nullptr, length, protection, MAP_SHARED, object->Descriptor(), 0);
    if (address == MAP_FAILED) {
        SetLastError(platform::ErrorFromErrno(errno));
        return nullptr;
    }
    // The object reference moves into the view record, which keeps the mapping alive after its
    // handle is closed.
    platform::Views().Add(address, { address, length, std::move(object) });
    return address;
}

BOOL UnmapViewOfFile(LPCVOID address)
{
    platform::View view = platform::Views().Remove(address);
    if (!view.address) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The recorded length is unmapped, so the whole view goes whatever the caller mapped it with.
    munmap(view.address, view.length);
    return TRUE;
}
