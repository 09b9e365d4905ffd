/*
 * Builds message boxes as in-memory dialog templates and runs them through the modal dialog
 * manager. RunBox turns a button list into a BoxRequest and a template sized from the text. On
 * WM_INITDIALOG, BoxProc registers the live box in a lock-guarded registry and posts itself
 * kBoxShown, so the installed watcher runs inside the box's loop. BoxProc also paints its own
 * title band and ends the dialog on a command for one of its buttons. The query and answer
 * functions at the end read that registry, so they see a box only between its WM_INITDIALOG and
 * WM_DESTROY.
 */
#include "platform/window/dialogs/MessageBox.h"

#include "platform/base/CodePage.h"
#include "platform/base/Lock.h"
#include "platform/gfx/Gdi.h"
#include "platform/window/controls/Controls.h"
#include "platform/window/controls/internal/ControlDrawing.h"
#include "platform/window/core/Window.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/dialogs/Dialog.h"
#include "platform/window/painting/Painting.h"

#include <algorithm>
#include <map>

using namespace platform::window;

namespace {

// Posted by a box to itself once it runs, so that the watcher sees a box
// whose loop is live.
constexpr UINT kBoxShown = WM_APP + 0x3A1;
// Id of the message text item; it is kept apart from kMessageBoxCheckBoxId (0xFFFE).
constexpr int kTextId = 0xFFFF;

// Layout in dialog units of the box's "宋体" 9 font (6 x 12 base units): a
// GBK byte is about 4 units wide, a line 8 units high.
constexpr short kMargin = 10;
// The title band the box draws itself: the display gives captions no
// frame, and on an X display the window manager adds none either.
constexpr short kCaptionBand = 12;
constexpr COLORREF kCaptionColour = RGB(0, 120, 215);
constexpr short kUnitsPerByte = 4;
constexpr short kLineHeight = 8;
constexpr short kButtonWidth = 50;
constexpr short kButtonHeight = 14;
constexpr short kButtonGap = 6;
// The check box: its square with the gap before its text, and its height.
constexpr short kCheckBoxSquare = 12;
constexpr short kCheckBoxHeight = 10;

struct ButtonSpec {
    int id;
    std::string label; // GBK
};

// Empty for a button set the type does not name.
std::vector<ButtonSpec> ButtonsOf(UINT type)
{
    struct Utf8Button {
        int id;
        const char* label;
    };
    // One row per MB_ type value 0 to 5, indexed by that value; made once and never freed. The
    // labels are UTF-8 literals, converted to GBK on each call.
    static const std::vector<Utf8Button>* sets = new std::vector<Utf8Button>[6] {
        { { IDOK, "确定" } },
        { { IDOK, "确定" }, { IDCANCEL, "取消" } },
        { { IDABORT, "中止(&A)" }, { IDRETRY, "重试(&R)" }, { IDIGNORE, "忽略(&I)" } },
        { { IDYES, "是(&Y)" }, { IDNO, "否(&N)" }, { IDCANCEL, "取消" } },
        { { IDYES, "是(&Y)" }, { IDNO, "否(&N)" } },
        { { IDRETRY, "重试(&R)" }, { IDCANCEL, "取消" } },
    };
    // Low-nibble values 6 to 15 get no buttons, and RunBox answers those with 0 without showing
    // anything.
    UINT set = type & MB_TYPEMASK;
    std::vector<ButtonSpec> buttons;
    if (set < 6) {
        for (const Utf8Button& button : sets[set])
            buttons.push_back({ button.id, GBK(button.label) });
    }
    return buttons;
}

// Lives on RunBox's stack for the whole modal run; BoxProc reaches it through the registry and
// writes `checked` back into it.
struct BoxRequest {
    std::string text;
    std::vector<int> buttons;
    bool hasCheckBox = false;
    // Taken when a button ends the box.
    bool checked = false;
};

// The registry's copy of the text and ids for the query functions, plus the request pointer
// BoxProc needs on WM_COMMAND.
struct OpenBox {
    std::string text;
    std::vector<int> buttons;
    BoxRequest* request = nullptr;
};

struct BoxRegistry {
    platform::Lock lock;
    std::map<HWND, OpenBox> boxes GUARDED_BY(lock);
    MessageBoxWatcher watcher GUARDED_BY(lock);
};

BoxRegistry& Registry()
{
    static auto* registry = new BoxRegistry;
    return *registry;
}

bool HasButton(const std::vector<int>& buttons, int id)
{
    return std::find(buttons.begin(), buttons.end(), id) != buttons.end();
}

int CaptionBottom(HWND box)
{
    // Converts the band's height from dialog units to pixels with the box's own font: by the
    // dialog-unit rule, at 12 base units 12 units give 12 * 12 / 8 = 18 pixels.
    RECT band { 0, 0, 0, kCaptionBand };
    MapDialogRect(box, &band);
    return band.bottom;
}

// The title band with the box's caption, and a frame round the box.
void PaintFrame(HWND box)
{
    PAINTSTRUCT paint {};
    // Returns without painting when BeginPaint gives no DC.
    HDC dc = BeginPaint(box, &paint);
    if (!dc)
        return;
    RECT client {};
    GetClientRect(box, &client);
    RECT band { client.left, client.top, client.right, client.top + CaptionBottom(box) };
    FillColour(dc, band, kCaptionColour);
    FrameColour(dc, client, kCaptionColour);
    // A caption longer than 255 bytes is cut by this buffer.
    char caption[256] = {};
    GetWindowText(box, caption, sizeof(caption));
    // Uses the dialog's template font, so the title matches the box's text rather than the DC's
    // default font.
    if (HFONT font = reinterpret_cast<HFONT>(SendMessage(box, WM_GETFONT, 0, 0)))
        SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    band.left += 8;
    DrawText(dc, caption, -1, &band, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    EndPaint(box, &paint);
}

INT_PTR BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        // lParam is the &request that RunBox passed to DialogBoxIndirectParam.
        auto* request = reinterpret_cast<BoxRequest*>(lParam);
        {
            platform::LockGuard guard(Registry().lock);
            Registry().boxes[box] = { request->text, request->buttons, request };
        }
        // Posted instead of calling the watcher here, so that it runs only once the modal loop is
        // pumping and creation has finished.
        PostMessage(box, kBoxShown, 0, 0);
        return TRUE;
    }
    case kBoxShown: {
        // Copies the watcher under the lock and calls it after releasing the lock, since a watcher
        // may call functions here that take the same lock.
        MessageBoxWatcher watcher;
        {
            platform::LockGuard guard(Registry().lock);
            watcher = Registry().watcher;
        }
        if (watcher)
            watcher(box);
        return TRUE;
    }
    case WM_PAINT:
        PaintFrame(box);
        return TRUE;
    case WM_NCHITTEST: {
        POINT point { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        ScreenToClient(box, &point);
        // Outside the band, FALSE leaves the hit test to default handling; inside it,
        // DWLP_MSGRESULT carries HTCAPTION as the dialog's answer.
        if (point.y < 0 || point.y >= CaptionBottom(box))
            return FALSE;
        // The band moves the box as a caption does.
        SetWindowLongPtr(box, DWLP_MSGRESULT, HTCAPTION);
        return TRUE;
    }
    case WM_COMMAND: {
        BoxRequest* request = nullptr;
        {
            platform::LockGuard guard(Registry().lock);
            auto it = Registry().boxes.find(box);
            // A command for a box no longer registered is ignored.
            if (it == Registry().boxes.end())
                return TRUE;
            request = it->second.request;
        }
        const std::vector<int>& buttons = request->buttons;
        int id = LOWORD(wParam);
        // The HasButton test keeps a box that owns IDCANCEL from being remapped. Any other set
        // without IDCANCEL leaves the id unmatched, so the next test ignores it and the box stays
        // open.
        if (!HasButton(buttons, id) && id == IDCANCEL && buttons.size() == 1 && buttons.front() == IDOK)
            id = IDOK;
        if (HasButton(buttons, id)) {
            // Read before EndDialog, while the check box still exists, so RunBox can report its
            // state after the dialog is gone.
            if (request->hasCheckBox)
                request->checked = IsDlgButtonChecked(box, kMessageBoxCheckBoxId) == BST_CHECKED;
            EndDialog(box, id);
        }
        return TRUE;
    }
    case WM_DESTROY: {
        platform::LockGuard guard(Registry().lock);
        // Once erased, the query functions stop reporting the box and AnswerMessageBox refuses it.
        Registry().boxes.erase(box);
        return FALSE;
    }
    default:
        return FALSE;
    }
}

std::vector<std::string> Lines(const std::string& text)
{
    // Starts with one empty line, so empty text still takes one line of height. Dropping '\r'
    // makes "\r\n" a single break: "a\r\nbc" gives "a" and "bc".
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else if (c != '\r')
            lines.back() += c;
    }
    return lines;
}

DialogTemplate BoxTemplate(
    const std::string& text, const std::string& caption, const std::vector<ButtonSpec>& buttons, const std::string& checkBox)
{
    std::vector<std::string> lines = Lines(text);
    size_t longest = 0;
    for (const std::string& line : lines)
        longest = std::max(longest, line.size());
    // Width is capped at 120 bytes (480 units) and height at 40 lines (320 units).
    int textWidth = static_cast<int>(std::min<size_t>(longest, 120)) * kUnitsPerByte;
    int textHeight = static_cast<int>(std::min<size_t>(lines.size(), 40)) * kLineHeight;
    // n buttons with n - 1 gaps: three give 3 * 56 - 6 = 162 units.
    int buttonsWidth = static_cast<int>(buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
    // The square plus the label's bytes: "Again" gives 12 + 5 * 4 = 32 units.
    int checkBoxWidth = checkBox.empty() ? 0 : kCheckBoxSquare + static_cast<int>(std::min<size_t>(checkBox.size(), 120)) * kUnitsPerByte;
    // Text "Hello" (20 units) with one button (50) gives 50 + 20 = 70 units.
    int width = std::max({ textWidth, buttonsWidth, checkBoxWidth }) + 2 * kMargin;
    int textTop = kCaptionBand + kMargin;
    int checkBoxTop = textTop + textHeight + kMargin / 2;
    // The check box sits half a margin under the text, and the buttons a full margin under
    // whichever of the two comes last.
    int buttonTop = checkBox.empty() ? textTop + textHeight + kMargin : checkBoxTop + kCheckBoxHeight + kMargin;

    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    t.cx = static_cast<short>(width);
    // One line without a check box: textTop 22, buttonTop 22 + 8 + 10 = 40, height 40 + 14 + 10 =
    // 64.
    t.cy = static_cast<short>(buttonTop + kButtonHeight + kMargin);
    t.caption = caption;
    t.fontFace = GBK("宋体");
    t.fontPointSize = 9;
    t.items.push_back({ "Static", kTextId, SS_LEFT | WS_VISIBLE | WS_GROUP, 0, kMargin, static_cast<short>(textTop),
        static_cast<short>(textWidth), static_cast<short>(textHeight), text });
    // Centres the row: a width of 70 with a 50-unit row starts at 10.
    int left = (width - buttonsWidth) / 2;
    for (size_t i = 0; i < buttons.size(); ++i) {
        // The first button is the default and starts the group of buttons.
        DWORD style = (i == 0 ? BS_DEFPUSHBUTTON | WS_GROUP : BS_PUSHBUTTON) | WS_TABSTOP | WS_VISIBLE;
        t.items.push_back({ "Button", buttons[i].id, style, 0, static_cast<short>(left), static_cast<short>(buttonTop),
            kButtonWidth, kButtonHeight, buttons[i].label });
        left += kButtonWidth + kButtonGap;
    }
    // After the buttons, so that the first button has the focus.
    if (!checkBox.empty()) {
        t.items.push_back({ "Button", kMessageBoxCheckBoxId, BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, 0, kMargin,
            static_cast<short>(checkBoxTop), static_cast<short>(checkBoxWidth), kCheckBoxHeight, checkBox });
    }
    return t;
}

// The pressed button's id, 0 when the box could not be made; `checked` is
// the check box's state then.
int RunBox(HWND owner, const std::string& text, const std::string& caption, const std::vector<ButtonSpec>& buttons,
    const std::string& checkBox, bool* checked = nullptr)
{
    // With no buttons, nothing shows, since no command could end the box.
    if (buttons.empty())
        return 0;
    BoxRequest request;
    request.text = text;
    request.hasCheckBox = !checkBox.empty();
    for (const ButtonSpec& button : buttons)
        request.buttons.push_back(button.id);
    DialogTemplate t = BoxTemplate(text, caption, buttons, checkBox);
    // Blocks in the modal loop until EndDialog, so `request` on this stack frame outlives every
    // BoxProc call that uses it.
    INT_PTR result = DialogBoxIndirectParam(nullptr, &t, owner, BoxProc, reinterpret_cast<LPARAM>(&request));
    if (checked)
        *checked = request.checked;
    // A negative result means the dialog could not be made, and it is reported as 0.
    return result < 0 ? 0 : static_cast<int>(result);
}

} // namespace

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    // A null text shows as empty, and the empty check-box text means MessageBox never shows one.
    return RunBox(owner, text ? text : "", caption ? caption : GBK("错误"), ButtonsOf(type), {});
}

namespace platform::window {

LabelledBoxAnswer ShowLabelledMessageBox(HWND owner, const LabelledBox& box)
{
    std::vector<ButtonSpec> buttons;
    for (const std::string& label : box.buttons)
        buttons.push_back({ static_cast<int>(buttons.size()) + 1, label });
    LabelledBoxAnswer answer;
    answer.button = RunBox(owner, box.text, box.caption, buttons, box.checkBox, &answer.checked);
    return answer;
}

std::vector<HWND> OpenMessageBoxes()
{
    platform::LockGuard guard(Registry().lock);
    std::vector<HWND> boxes;
    for (const auto& [box, info] : Registry().boxes)
        boxes.push_back(box);
    return boxes;
}

std::string MessageBoxText(HWND box)
{
    platform::LockGuard guard(Registry().lock);
    auto it = Registry().boxes.find(box);
    return it == Registry().boxes.end() ? std::string() : it->second.text;
}

std::vector<int> MessageBoxButtons(HWND box)
{
    platform::LockGuard guard(Registry().lock);
    auto it = Registry().boxes.find(box);
    return it == Registry().boxes.end() ? std::vector<int>() : it->second.buttons;
}

bool AnswerMessageBox(HWND box, int id)
{
    // Checks the registry first, so a closed box or an unknown id returns false without sending
    // anything.
    if (!HasButton(MessageBoxButtons(box), id))
        return false;
    // BM_CLICK makes the button send the box a WM_COMMAND, so the answer takes the same path
    // through BoxProc as a real click.
    SendMessage(GetDlgItem(box, id), BM_CLICK, 0, 0);
    return true;
}

MessageBoxWatcher SetMessageBoxWatcher(MessageBoxWatcher watcher)
{
    platform::LockGuard guard(Registry().lock);
    // The swap leaves the new watcher installed and the old one in the parameter that is returned.
    std::swap(watcher, Registry().watcher);
    return watcher;
}

} // namespace platform::window
