#pragma once

// The files behind named kernel objects (events, mappings).
//
// Each object is a file in the user's own folder: $TRAVIK_KERNEL_OBJECTS
// when set (tests), else $XDG_RUNTIME_DIR/travik, else /tmp/travik-<uid>.
// The folder must be a real folder owned by the user with no access for
// others (mode 0700, created so when missing); objects are 0600. A name
// becomes a file name by keeping letters, digits, "_" and "-" and writing
// every other byte as "%XX", after a prefix per kind ("event-", "mapping-").
//
// Lifetime as on the platform: every holder keeps a shared flock on the
// file, so the object lives while a process holds it. The last holder to
// close removes the file; a holder that crashed leaves a file that nobody
// locks, which the next create finds stale and makes anew (and an open
// treats as missing). Creating, opening and the last close are serialised
// by an exclusive flock on the folder's ".lock" file. Thread-safe.

#include "platform/base/ScopedFd.h"
#include "platform/base/WinTypes.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class KernelObject;

enum class NamedKind {
    Event,
    Mapping,
};

enum class NamedOpen {
    CreateOrOpen,
    OpenExisting,
};

// The file name for an object name; empty when the name cannot be one
// (too long).
std::string NamedObjectFileName(NamedKind kind, std::string_view name);

class NamedObjectFile {
public:
    // Prepares a new (or renewed stale) file of `size` zero bytes before any
    // other process can see it; false fails the create.
    using Initializer = std::function<bool(int descriptor)>;

    struct Result {
        std::unique_ptr<NamedObjectFile> file;
        bool created = false;
        DWORD error = 0; // the platform's error code when `file` is null
    };

    // `size` and `initialize` are used only when the object is made.
    static Result Open(NamedKind kind, std::string_view name, NamedOpen mode, std::size_t size, const Initializer& initialize);

    ~NamedObjectFile();
    NamedObjectFile(const NamedObjectFile&) = delete;
    NamedObjectFile& operator=(const NamedObjectFile&) = delete;

    int Descriptor() const { return m_descriptor.get(); }
    // The object's real size (the creator's), whatever an opener asked for.
    std::size_t Size() const { return m_size; }

private:
    NamedObjectFile(std::string folder, std::string path, ScopedFd descriptor, std::size_t size);

    std::string m_folder;
    std::string m_path;
    ScopedFd m_descriptor;
    std::size_t m_size;
};

// The handle of an object made over an opened file, with the last error a
// create-or-open reports: ERROR_ALREADY_EXISTS when a create found the
// object, else ERROR_SUCCESS. Null with ERROR_NOT_ENOUGH_MEMORY when the
// handle table is full.
HANDLE AddNamedObjectHandle(std::shared_ptr<KernelObject> object, bool created, NamedOpen mode);

} // namespace platform
