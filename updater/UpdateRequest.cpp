/*
 * Writes and reads the request block at fixed offsets. UpdateRequestBytes builds what the host
 * copies into the mapping; ReadUpdateRequest opens the existing mapping through OpenView, copies
 * the two 32-bit fields out and takes the URL within bounds set by the mapped size.
 */
#include "updater/UpdateRequest.h"

#include "platform/kernel/FileMapping.h"
#include "platform/kernel/KernelObject.h"

#include <algorithm>
#include <bit>
#include <cstring>

// Fields are copied as raw bytes, so the layout is little-endian only because the machine is.
static_assert(std::endian::native == std::endian::little, "the block is read and written as it lies in memory");

OpenView::OpenView(const char* name)
{
    m_mapping = OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, name);
    if (!m_mapping)
        return;
    m_view = MapViewOfFile(m_mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    // The size is recorded only along with a view, so a failed map leaves 0 and a null Data().
    if (m_view)
        m_size = platform::FileMappingSize(m_mapping);
}

OpenView::~OpenView()
{
    if (m_view)
        UnmapViewOfFile(m_view);
    if (m_mapping)
        CloseHandle(m_mapping);
}

bool ReadUpdateRequest(UpdateRequest& request)
{
    OpenView view(kUpdateRequestName);
    if (!view.Data() || view.Size() < kRequestUrlOffset)
        return false;
    std::int32_t mode = 0;
    std::uint32_t window = 0;
    // memcpy reads the fields without relying on the alignment of the mapped bytes.
    std::memcpy(&mode, view.Data() + kRequestModeOffset, sizeof mode);
    std::memcpy(&window, view.Data() + kRequestWindowOffset, sizeof window);
    // The URL ends at its 0 byte, at the block's end, or after the kept
    // length, whichever comes first.
    const char* url = reinterpret_cast<const char*>(view.Data() + kRequestUrlOffset);
    // The subtraction cannot wrap, since the size was checked against kRequestUrlOffset. Example:
    // a 20-byte block leaves 12 bytes to search; a 268-byte block is capped at 259.
    const std::size_t available = std::min(view.Size() - kRequestUrlOffset, std::size_t(kBaseUrlMaxLength));
    // Without a 0 byte in range the length is the whole available span, so the URL is cut rather
    // than read past the block.
    const std::size_t length = std::find(url, url + available, '\0') - url;
    request.mode = mode;
    // The handle travels as 32 bits and is turned back into a window handle here.
    request.hostWindow = HandleFromValue<HWND>(window);
    request.baseUrl = CString(url, static_cast<int>(length));
    return true;
}

std::string UpdateRequestBytes(int mode, HWND hostWindow, const CString& baseUrl)
{
    // A zeroed header of kRequestUrlOffset bytes whose slots the two fields overwrite.
    std::string bytes(kRequestUrlOffset, '\0');
    const std::int32_t mode32 = mode;
    const std::uint32_t window = HandleValue(hostWindow);
    std::memcpy(bytes.data() + kRequestModeOffset, &mode32, sizeof mode32);
    std::memcpy(bytes.data() + kRequestWindowOffset, &window, sizeof window);
    // The URL is appended uncut; only the reader limits it to kBaseUrlMaxLength.
    bytes += baseUrl.view();
    bytes += '\0';
    return bytes;
}
