// Text and files between the layer and other X programs: the clipboard's
// CF_TEXT for xclip, files dropped through XDND.

#include "tests/platform/x11/PresentedDialog.h"
#include "tests/platform/x11/PresenterFixture.h"

#include "platform/base/CodePage.h"
#include "platform/gfx/GlobalMemory.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/dragdrop/Clipboard.h"
#include "platform/window/dragdrop/DragDrop.h"

#include <cstring>

using namespace testsupport;
namespace automation = platform::window::automation;

namespace {

// Replaces the clipboard with GBK text as CF_TEXT; an empty string leaves the clipboard emptied,
// with no format at all.
void SetClipboardText(const std::string& gbk)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    if (!gbk.empty()) {
        // The size includes the terminating NUL, which is copied as well.
        HGLOBAL block = GlobalAlloc(GMEM_DDESHARE, gbk.size() + 1);
        std::memcpy(GlobalLock(block), gbk.c_str(), gbk.size() + 1);
        GlobalUnlock(block);
        SetClipboardData(CF_TEXT, block);
    }
    CloseClipboard();
}

// Takes files and records what was dropped.
class FileTarget final : public IDropTarget {
public:
    HRESULT DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override
    {
        // Copy is offered only when the data carries a file list.
        ++entered;
        *effect = data->HasFormat(CF_HDROP) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
        return S_OK;
    }
    HRESULT DragOver(DWORD, POINTL, DWORD* effect) override
    {
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT DragLeave() override
    {
        ++left;
        return S_OK;
    }
    HRESULT Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override
    {
        // The block is released here with GlobalFree once the paths are read.
        HGLOBAL block = data->CopyData(CF_HDROP);
        auto drop = static_cast<HDROP>(GlobalLock(block));
        // Passing 0xFFFFFFFF as the index makes DragQueryFile return the file count.
        for (UINT i = 0; i < DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0); ++i) {
            char path[512] = {};
            DragQueryFile(drop, i, path, sizeof(path));
            dropped.emplace_back(path);
        }
        GlobalUnlock(block);
        GlobalFree(block);
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }
    int entered = 0;
    int left = 0;
    std::vector<std::string> dropped;
};

} // namespace

TEST_F(PresenterTest, ClipboardTextReachesOtherXPrograms)
{
    SetClipboardText(GBK("复制的 tool"));
    // The presenter must publish the clipboard to the X server before xclip asks for it.
    Present();
    testsupport::XProgramRun pasted = testsupport::RunXProgram(DisplayName(), { "xclip", "-o", "-selection", "clipboard" });
    EXPECT_EQ(pasted.exitCode, 0) << pasted.errors;
    // The GBK text arrives as the UTF-8 of this source literal.
    EXPECT_EQ(pasted.output, "复制的 tool");
    testsupport::XProgramRun targets
        = testsupport::RunXProgram(DisplayName(), { "xclip", "-o", "-selection", "clipboard", "-t", "TARGETS" });
    EXPECT_NE(targets.output.find("UTF8_STRING"), std::string::npos) << targets.output;

    // The clipboard is now empty, so xclip gets nothing and exits non-zero.
    SetClipboardText("");
    Present();
    EXPECT_NE(testsupport::RunXProgram(DisplayName(), { "xclip", "-o", "-selection", "clipboard" }).exitCode, 0)
        << "an empty clipboard offers nothing";
}

TEST_F(PresenterTest, FilesDroppedFromAnotherProgramArriveAsTheDropList)
{
    PresentedDialog dialog;
    ASSERT_TRUE(dialog.Open());
    FileTarget target;
    ASSERT_EQ(RegisterDragDrop(dialog, &target), S_OK);
    Present();
    xcb_window_t shown = XWindowOf(dialog);
    xcb_connection_t* c = X().get();
    auto pump = [] { automation::PumpUntilIdle(); };

    // The test plays the file manager: a source window that owns the drag's
    // selection and speaks XDND to the window under the pointer.
    xcb_window_t source = xcb_generate_id(c);
    // A 1x1 input-only window is enough: it is never shown and serves only as the XDND source and
    // selection owner.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, source, X().Root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
        XCB_COPY_FROM_PARENT, 0, nullptr);
    // Owning XdndSelection makes the target's request for the dropped data come to this
    // connection.
    xcb_set_selection_owner(c, source, X().Atom("XdndSelection"), XCB_CURRENT_TIME);
    xcb_atom_t uriList = X().Atom("text/uri-list");
    auto send = [&](const char* type, std::array<std::uint32_t, 5> data) {
        xcb_client_message_event_t event {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = shown;
        event.type = X().Atom(type);
        std::memcpy(event.data.data32, data.data(), sizeof(event.data.data32));
        // With no event mask, the event goes to the client that created `shown`.
        xcb_send_event(c, 0, shown, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        xcb_flush(c);
    };
    auto answer = [&](const char* type, std::uint32_t* flags) {
        return X().WaitForEvent([&](const xcb_generic_event_t& event) {
            const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
            // Bit 0x80 marks events sent by another client, so it is masked off before the type is
            // compared.
            if ((event.response_type & 0x7F) != XCB_CLIENT_MESSAGE || message.type != X().Atom(type))
                return false;
            *flags = message.data.data32[1];
            return true;
        }, pump);
    };
    POINT over = automation::CentreOf(dialog);
    std::uint32_t flags = 0;
    // The XDND version, 5, goes in the top byte of word 1; word 2 names the first offered type.
    send("XdndEnter", { source, 5u << 24, uriList, 0, 0 });
    // The position is packed with x in the high 16 bits and y in the low 16; for example (150,
    // 130) gives 0x00960082.
    send("XdndPosition", { source, 0, static_cast<std::uint32_t>((over.x << 16) | over.y), XCB_CURRENT_TIME, X().Atom("XdndActionCopy") });
    ASSERT_TRUE(answer("XdndStatus", &flags));
    EXPECT_EQ(flags & 1, 1u) << "the target takes files";

    send("XdndDrop", { source, 0, XCB_CURRENT_TIME, 0, 0 });
    // Of these four lines only the two file URIs are expected to reach the target: the comment and
    // the http URL are dropped, %20 becomes a space, and the localhost host is accepted.
    const std::string list = "# dragged\r\nfile:///tmp/a%20b.txt\r\nhttp://127.0.0.1/not-a-file\r\nfile://localhost/tmp/%E5%B7%A5%E5%85%B7.exe\r\n";
    // Plays the owner's part of the selection transfer: the list is written to the requestor's
    // property, then SelectionNotify tells the requestor the data is there.
    ASSERT_TRUE(X().WaitForEvent([&](const xcb_generic_event_t& event) {
        if ((event.response_type & 0x7F) != XCB_SELECTION_REQUEST)
            return false;
        const auto& request = reinterpret_cast<const xcb_selection_request_event_t&>(event);
        EXPECT_EQ(request.target, uriList);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, request.property, uriList, 8,
            static_cast<std::uint32_t>(list.size()), list.data());
        xcb_selection_notify_event_t notify {};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = request.property;
        notify.time = request.time;
        xcb_send_event(c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
        xcb_flush(c);
        return true;
    }, pump));
    ASSERT_TRUE(answer("XdndFinished", &flags));
    EXPECT_EQ(flags & 1, 1u) << "the drop was taken";
    EXPECT_EQ(target.entered, 1);
    ASSERT_EQ(target.dropped.size(), 2u) << "only files of this machine";
    // File URIs become backslash paths.
    EXPECT_EQ(target.dropped[0], "\\tmp\\a b.txt");
    EXPECT_EQ(target.dropped[1], std::string("\\tmp\\") + GBK("工具") + ".exe");
    RevokeDragDrop(dialog);
}
