#pragma once

// The update request: the named block "@_TRAVIK_UPDATE_@" that the host
// creates and fills before it starts Updater. Updater only opens it, reads
// it once and never writes it. Little-endian:
//
//   offset 0  4 bytes   the mode, signed 32-bit (`UpdateMode`)
//   offset 4  4 bytes   the host's main window handle
//   offset 8  to 260    the base URL of the update folder, GBK, ended by a 0
//
// A reader never looks past the block's real size, whatever the host wrote.

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

constexpr char kUpdateRequestName[] = "@_TRAVIK_UPDATE_@";

enum UpdateMode : int {
    UPDATE_OPTIONAL = 1,  // the user may decline
    UPDATE_MANDATORY = 2, // the user may only update or quit the host
    UPDATE_SILENT = 3,    // no window; modules are staged for the next start
};

constexpr std::size_t kRequestModeOffset = 0;
constexpr std::size_t kRequestWindowOffset = 4;
constexpr std::size_t kRequestUrlOffset = 8;
constexpr std::size_t kRequestUrlBytes = 260;
// Characters of the URL that are kept.
constexpr int kBaseUrlMaxLength = 259;

struct UpdateRequest {
    int mode = 0;
    HWND hostWindow = nullptr;
    CString baseUrl;
};

// Reads the request from the named block; false when there is none or it
// is too small to hold the mode and the window.
[[nodiscard]] bool ReadUpdateRequest(UpdateRequest& request);

// The block's bytes for a request, as a host writes them (URL and its 0).
std::string UpdateRequestBytes(int mode, HWND hostWindow, const CString& baseUrl);

// A view of all of an existing named mapping, opened with full access; it
// never creates one. The view is unmapped and the mapping closed with the
// object. Belongs to one thread.
class OpenView {
public:
    explicit OpenView(const char* name);
    ~OpenView();
    OpenView(const OpenView&) = delete;
    OpenView& operator=(const OpenView&) = delete;

    // Null when the mapping does not exist or cannot be mapped.
    const std::uint8_t* Data() const { return static_cast<const std::uint8_t*>(m_view); }
    std::size_t Size() const { return m_size; }

private:
    HANDLE m_mapping = nullptr;
    LPVOID m_view = nullptr;
    std::size_t m_size = 0;
};
