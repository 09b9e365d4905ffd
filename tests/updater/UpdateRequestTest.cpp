/*
 * Tests ReadUpdateRequest against a shared block that the test creates under kUpdateRequestName in
 * the host's place, filled with the bytes UpdateRequestBytes gives. The cases cover no block,
 * blocks sized as the host writes them, and blocks cut short inside the URL, right after mode and
 * window, or inside the window. A last test checks that the block keeps its size and bytes after a
 * read.
 */
#include "platform/kernel/FileMapping.h"
#include "platform/kernel/KernelObject.h"
#include "tests/updater/UpdaterTestSupport.h"
#include "updater/UpdateRequest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A host's block: made with `size` bytes and filled with `bytes` (cut to
// the size).
class HostBlock {
public:
    HostBlock(const std::string& bytes, DWORD size)
    {
        m_mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, kUpdateRequestName);
        void* view = MapViewOfFile(m_mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
        // Copies at most `size` bytes, so a block smaller than the request keeps only its front:
        // with size 18 the longer request loses everything past byte 18.
        std::memcpy(view, bytes.data(), std::min<std::size_t>(bytes.size(), size));
        // Only the view goes; the mapping handle keeps the block alive for ReadUpdateRequest until
        // the destructor closes it.
        UnmapViewOfFile(view);
    }
    ~HostBlock() { CloseHandle(m_mapping); }

private:
    HANDLE m_mapping = nullptr;
};

TEST(UpdateRequest, NoBlockMeansNoRequest)
{
    testsupport::PrivateKernelObjects objects;
    UpdateRequest request;
    EXPECT_FALSE(ReadUpdateRequest(request));
}

TEST(UpdateRequest, ReadsTheModeTheWindowAndTheUrlWithinTheBlock)
{
    testsupport::PrivateKernelObjects objects;
    const std::string url300(300, 'u');
    struct Case {
        const char* name;
        int mode;
        std::string url;
        DWORD size; // 0: as the host writes it
        bool read;
        std::string expectedUrl;
    };
    const Case cases[] = {
        { "optional", 1, "http://127.0.0.1:8080/update/", 0, true, "http://127.0.0.1:8080/update/" },
        { "silent", 3, "http://127.0.0.1/u/", 0, true, "http://127.0.0.1/u/" },
        { "other value", -7, "", 0, true, "" },
        { "a 300-character URL keeps 259", 2, url300, 0, true, std::string(259, 'u') },
        { "the block ends inside the URL", 1, "http://127.0.0.1/abcdef", 8 + 10, true, "http://127" },
        { "mode and window only", 2, "", 8, true, "" },
        { "too small for the window", 1, "", 6, false, "" },
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A made-up handle value that no window has; the reader only has to hand it back
        // unchanged.
        const HWND window = HandleFromValue<HWND>(0x12345678);
        const std::string bytes = UpdateRequestBytes(row.mode, window, CString(row.url));
        HostBlock block(bytes, row.size ? row.size : static_cast<DWORD>(bytes.size()));
        // Preset with values the block never holds, so a field the read skipped would show.
        UpdateRequest request { 99, nullptr, CString("unchanged") };
        ASSERT_EQ(ReadUpdateRequest(request), row.read);
        if (!row.read)
            continue;
        EXPECT_EQ(request.mode, row.mode);
        EXPECT_EQ(request.hostWindow, window);
        EXPECT_EQ(request.baseUrl, CString(row.expectedUrl));
    }
}

// The block stays the host's: reading it changes nothing and keeps it open
// only while it reads.
TEST(UpdateRequest, ReadingLeavesTheBlockAsItWas)
{
    testsupport::PrivateKernelObjects objects;
    const std::string bytes = UpdateRequestBytes(1, nullptr, CString("http://127.0.0.1/x/"));
    // The block is larger than the request, so the size check below shows that reading does not
    // shrink it.
    HostBlock block(bytes, 512);
    UpdateRequest request;
    ASSERT_TRUE(ReadUpdateRequest(request));
    OpenView view(kUpdateRequestName);
    ASSERT_NE(view.Data(), nullptr);
    EXPECT_EQ(view.Size(), 512u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.Data()), bytes.size()), bytes);
}

} // namespace
