/*
 * Backs HMODULE handles with ModuleObject entries in the kernel handle table. LoadLibraryA
 * resolves the name to a native path, checks that it is a regular file, and dlopens it. It gives
 * each load a fresh handle that owns the dlopen handle; FreeLibrary removes that handle, and the
 * object's destructor calls dlclose once no reference remains. ModuleHandleOfAddress instead names
 * a module through dladdr and caches one library-less handle per real path for the process's life.
 * GetModuleFileNameA reads either kind, while GetProcAddress resolves exports only for loaded
 * modules.
 */
#include "platform/kernel/Module.h"

#include "platform/base/LastError.h"
#include "platform/base/Lock.h"
#include "platform/files/PathMapping.h"
#include "platform/kernel/KernelObject.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

class ModuleObject final : public KernelObject {
public:
    // `library` is a dlopen handle this object closes, or null for a module
    // that is only named (found by address).
    ModuleObject(std::string nativePath, void* library)
        : m_nativePath(std::move(nativePath))
        , m_library(library)
    {
    }
    ~ModuleObject() override
    {
        if (m_library)
            dlclose(m_library);
    }

    const std::string& NativePath() const { return m_nativePath; }
    void* Library() const { return m_library; }

private:
    std::string m_nativePath;
    void* m_library;
};

std::string RealPath(const char* path)
{
    char resolved[PATH_MAX];
    // When realpath fails, the path comes back as given, so a file that cannot be resolved still
    // yields a name.
    return realpath(path, resolved) ? std::string(resolved) : std::string(path);
}

std::string ProgramPath()
{
    // On Linux, /proc/self/exe resolves to the running program's own file.
    return RealPath("/proc/self/exe");
}

// Modules named by address, one handle per file for the process's life.
struct NamedModules {
    Lock lock;
    std::map<std::string, HMODULE> byPath GUARDED_BY(lock);
};

NamedModules& Named()
{
    static NamedModules* modules = new NamedModules;
    return *modules;
}

HMODULE NamedModule(const std::string& nativePath)
{
    NamedModules& modules = Named();
    // The lock is held across both lookup and insert, so two threads asking for the same path get
    // one handle.
    LockGuard guard(modules.lock);
    auto found = modules.byPath.find(nativePath);
    if (found != modules.byPath.end())
        return found->second;
    HMODULE module = AddKernelHandle<HMODULE>(std::make_shared<ModuleObject>(nativePath, nullptr));
    modules.byPath.emplace(nativePath, module);
    return module;
}

std::shared_ptr<ModuleObject> FindModule(HMODULE module)
{
    auto object = FindKernelObjectOf<ModuleObject>(HandleValue(module));
    if (!object)
        SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

} // namespace

HMODULE ModuleHandleOfAddress(const void* address)
{
    Dl_info info {};
    // dladdr returns 0 for an address that no loaded object covers.
    if (!address || dladdr(address, &info) == 0 || !info.dli_fname)
        return nullptr;
    // The program's own entry has no usable name; /proc/self/exe has.
    std::string path = *info.dli_fname ? RealPath(info.dli_fname) : ProgramPath();
    return NamedModule(path);
}

} // namespace platform

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size)
{
    std::string native;
    if (!module) {
        native = platform::ProgramPath();
    } else {
        auto object = platform::FindModule(module);
        if (!object)
            return 0;
        native = object->NativePath();
    }
    // Checked after the lookup, so an unknown handle reports ERROR_INVALID_HANDLE first.
    if (!fileName || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::optional<CString> exact = platform::ExactSystemPath(native);
    if (!exact) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    const std::string& system = exact->str();
    // Example: a 10-byte name with size 8 copies 7 bytes and a 0, then returns 8 with
    // ERROR_INSUFFICIENT_BUFFER; with size 11 it returns 10.
    size_t length = std::min<size_t>(system.size(), size - 1);
    std::memcpy(fileName, system.data(), length);
    fileName[length] = 0;
    if (length < system.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(length);
}

HMODULE LoadLibraryA(LPCSTR fileName)
{
    if (!fileName || !*fileName) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    std::string native = platform::NativePath(fileName);
    // dlopen searches the library path for a bare name; the platform's
    // libraries are always files.
    if (native.find('/') == std::string::npos)
        native = "./" + native;
    struct stat info {};
    if (stat(native.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // RTLD_NOW resolves every symbol at load, so a library with missing dependencies fails here as
    // ERROR_BAD_EXE_FORMAT rather than at a later call; RTLD_LOCAL keeps its symbols out of other
    // libraries' lookups.
    void* library = dlopen(native.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    // Each load gets its own object; the dynamic loader reference-counts repeated dlopens of one
    // file, so each object's dlclose releases one count.
    HMODULE module = platform::AddKernelHandle<HMODULE>(std::make_shared<platform::ModuleObject>(platform::RealPath(native.c_str()), library));
    // When the table is full, the object is dropped inside AddKernelHandle and its destructor
    // closes the library.
    if (!module)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return module;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name)
{
    auto object = platform::FindModule(module);
    if (!object)
        return nullptr;
    void* library = object->Library();
    // Values up to 0xFFFF are export ordinals, which are not looked up, and a module named by
    // address has no library; both cases end in ERROR_PROC_NOT_FOUND.
    void* symbol = library && name && reinterpret_cast<std::uintptr_t>(name) > 0xFFFF ? dlsym(library, name) : nullptr;
    if (!symbol) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module)
{
    auto object = platform::FindModule(module);
    // Modules found by address belong to the process; only loads are freed.
    if (!object || !object->Library()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // This drops the table's reference; dlclose runs once the last reference, including one held
    // by a running call, is gone.
    platform::RemoveKernelObject(HandleValue(module));
    return TRUE;
}
