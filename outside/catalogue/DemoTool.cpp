// The demo catalogue's tool program: one window that says which tool runs,
// closed by its button (or by the window's close), after which the program
// ends. The catalogue installs it under each tool's own name; what it shows
// comes from the files beside it:
//
//   <own name>.ini  [Tool] Name (GBK), Text (GBK)     every tool
//   WebGame.ini     [BmpInfor] web                     the web game frame
//   Config.ini      [Config] FileDir -> FrameSet.ini   the flash player
//
// The last two are the frame settings the tool panel writes before it
// starts a web game or a flash game.

#include "net/helpers/AppFolder.h"
#include "platform/base/CodePage.h"
#include "platform/files/ProfileApi.h"
#include "platform/gfx/Gdi.h"
#include "platform/kernel/Module.h"
#include "platform/window/controls/Controls.h"
#include "platform/window/core/Messaging.h"
#include "platform/window/core/Window.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/painting/Painting.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kCloseButton = 1;
constexpr int kFirstLine = 100;
constexpr int kWidth = 420;
constexpr int kHeight = 240;

struct Shown {
    std::string title;
    std::vector<std::string> lines;
    int width = kWidth;
    int height = kHeight;
};

std::string Gbk(const char* utf8)
{
    return platform::Utf8ToGbk(utf8);
}

std::string ProfileText(const CString& file, const char* section, const char* key)
{
    char value[1024] = {};
    GetPrivateProfileString(section, key, "", value, sizeof value, file);
    return value;
}

CString OwnFile()
{
    char path[260] = {};
    GetModuleFileName(nullptr, path, sizeof path);
    return CString(path);
}

Shown WhatToShow()
{
    const CString folder = GetAppFolder();
    CString base = OwnFile().Mid(folder.GetLength());
    if (base.GetLength() > 4 && base.Right(4).CompareNoCase(".exe") == 0)
        base = base.Left(base.GetLength() - 4);

    Shown shown;
    const CString settings = folder + base + ".ini";
    shown.title = ProfileText(settings, "Tool", "Name");
    if (shown.title.empty())
        shown.title = base.str();
    if (const std::string text = ProfileText(settings, "Tool", "Text"); !text.empty())
        shown.lines.push_back(text);

    if (const std::string web = ProfileText(folder + "WebGame.ini", "BmpInfor", "web"); !web.empty()) {
        shown.lines.push_back(Gbk("网页游戏地址："));
        shown.lines.push_back(web);
    }
    if (const std::string flashFolder = ProfileText(folder + "Config.ini", "Config", "FileDir"); !flashFolder.empty()) {
        const CString frame = CString(flashFolder.c_str()) + "FrameSet.ini";
        if (const std::string title = ProfileText(frame, "FrameSet", "FrameTitle"); !title.empty())
            shown.title = title;
        shown.lines.push_back(Gbk("Flash 游戏：") + ProfileText(frame, "FrameSet", "FlashName"));
        shown.lines.push_back(ProfileText(frame, "FrameSet", "FlashUrl"));
        // The frame's size, kept on the screen.
        shown.width = std::clamp(static_cast<int>(GetPrivateProfileInt("FrameSet", "FrameWidth", kWidth, frame)), kWidth, 800);
        shown.height = std::clamp(static_cast<int>(GetPrivateProfileInt("FrameSet", "FrameHeight", kHeight, frame)), kHeight, 600);
    }
    return shown;
}

Shown g_shown;
HFONT g_titleFont = nullptr;
HFONT g_textFont = nullptr;
HBRUSH g_background = nullptr;

void Paint(HWND window)
{
    PAINTSTRUCT paint {};
    HDC dc = BeginPaint(window, &paint);
    RECT client {};
    GetClientRect(window, &client);
    FillRect(dc, &client, g_background);
    RECT band { 0, 0, client.right, 56 };
    HBRUSH bandBrush = CreateSolidBrush(RGB(0x2B, 0x6C, 0xB0));
    FillRect(dc, &band, bandBrush);
    DeleteObject(bandBrush);

    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0xFF, 0xFF, 0xFF));
    SelectObject(dc, g_titleFont);
    RECT title { 16, 0, client.right - 16, 56 };
    DrawText(dc, g_shown.title.c_str(), -1, &title, DT_LEFT | DT_VCENTER | DT_SINGLELINE);

    EndPaint(window, &paint);
}

// The lines as static texts, so that what the tool shows can be read.
void AddLines(HWND window)
{
    int top = 72;
    int id = kFirstLine;
    for (const std::string& line : g_shown.lines) {
        HWND text = CreateWindowEx(0, "Static", line.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT, 16, top,
            g_shown.width - 32, 22, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)), nullptr, nullptr);
        SendMessage(text, WM_SETFONT, reinterpret_cast<WPARAM>(g_textFont), FALSE);
        top += 24;
    }
}

LRESULT ToolProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_CTLCOLORSTATIC:
        SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0x22, 0x2A, 0x33));
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        return reinterpret_cast<LRESULT>(g_background);
    case WM_COMMAND:
        if (LOWORD(wParam) == kCloseButton)
            DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

} // namespace

int main()
{
    g_shown = WhatToShow();
    const std::string song = Gbk("宋体");
    g_titleFont = CreateFont(-20, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0, song.c_str());
    g_background = CreateSolidBrush(RGB(0xF4, 0xF7, 0xFB));
    g_textFont = CreateFont(-14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0, song.c_str());

    WNDCLASS windowClass {};
    windowClass.lpfnWndProc = ToolProcedure;
    windowClass.lpszClassName = "TravikDemoTool";
    RegisterClass(&windowClass);
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    // Captions take no pixels of their own: the window is its client area.
    const int width = g_shown.width;
    const int height = g_shown.height;
    const int x = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
    const int y = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
    HWND window = CreateWindowEx(0, "TravikDemoTool", g_shown.title.c_str(), style, x, y, width, height, nullptr, nullptr,
        nullptr, nullptr);
    if (!window)
        return 1;
    HWND close = CreateWindowEx(0, "Button", Gbk("关闭").c_str(), WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON,
        g_shown.width - 96, g_shown.height - 44, 80, 28, window, reinterpret_cast<HMENU>(kCloseButton), nullptr, nullptr);
    SendMessage(close, WM_SETFONT, reinterpret_cast<WPARAM>(g_textFont), FALSE);
    AddLines(window);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);

    MSG msg {};
    while (GetMessage(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    DeleteObject(g_titleFont);
    DeleteObject(g_textFont);
    DeleteObject(g_background);
    return 0;
}
