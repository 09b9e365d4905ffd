/*
 * Serves the window channel. A detached thread accepts connections on this process's socket,
 * refuses peers of another user and reads one request line. Answer looks the first field up among
 * the built-in verbs, then among verbs added with AddChannelVerb; the handler's Reply is encoded
 * by ReplyText. Serve sends that text, half-closes, and only then runs the reply's after action,
 * so actions that block or end the process never delay the answer. OpenWindowChannel creates the
 * socket, starts the thread and removes the socket at normal exit.
 */
#include "platform/window/remote/internal/WindowChannel.h"

#include "platform/base/Lock.h"
#include "platform/files/FileApi.h"
#include "platform/window/automation/Automation.h"
#include "platform/window/controls/Controls.h"
#include "platform/window/dialogs/FileDialog.h"
#include "platform/window/core/Messaging.h"
#include "platform/window/core/Window.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/dialogs/MessageBox.h"
#include "platform/window/remote/internal/ChannelProtocol.h"
#include "platform/window/remote/internal/HandleBlocks.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace platform::window {

namespace {

using channel::Fields;

struct Reply {
    bool ok = true;
    std::vector<Fields> lines;
    // Done once the reply is out.
    std::function<void()> after;
};

Reply Failure(const char* reason)
{
    // The reason travels as the single data line under "error".
    return { false, { { reason } } };
}

Reply Value(long long value)
{
    return { true, { { std::to_string(value) } } };
}

// Accepted: `action` runs once the requester has the answer, since what it
// starts (a click, input, a box's answer) may end this process.
Reply Then(std::function<void()> action)
{
    Reply reply = Value(1);
    reply.after = std::move(action);
    return reply;
}

long long Number(const Fields& request, std::size_t index)
{
    // Base 0 accepts decimal, "0x" hexadecimal and leading-zero octal; a missing field or text
    // with no number reads as 0.
    return index < request.size() ? std::strtoll(request[index].c_str(), nullptr, 0) : 0;
}

// A window of this process named by a request field; null otherwise.
HWND OwnWindow(const Fields& request, std::size_t index)
{
    const auto value = static_cast<std::uint32_t>(Number(request, index));
    const HWND window = HandleFromValue<HWND>(value);
    // A handle in a block held by another running process is refused even if IsWindow accepts it,
    // so requests act only on this process's windows.
    return !ForeignOwnerOfHandle(value) && IsWindow(window) ? window : nullptr;
}

std::string Text(HWND window, int (*read)(HWND, LPSTR, int))
{
    char text[1024] = {};
    // The buffer starts zeroed, so a read that stores nothing gives an empty string.
    read(window, text, sizeof text);
    return text;
}

// handle, thread, class, text, id, style, ex-style, screen rectangle,
// visible, enabled, parent.
Fields Facts(HWND window)
{
    RECT rect {};
    GetWindowRect(window, &rect);
    return { std::to_string(HandleValue(window)), std::to_string(GetWindowThreadProcessId(window, nullptr)),
        Text(window, GetClassName), Text(window, GetWindowText), std::to_string(GetDlgCtrlID(window)),
        std::to_string(static_cast<DWORD>(GetWindowLong(window, GWL_STYLE))),
        std::to_string(static_cast<DWORD>(GetWindowLong(window, GWL_EXSTYLE))), std::to_string(rect.left),
        std::to_string(rect.top), std::to_string(rect.right), std::to_string(rect.bottom),
        std::to_string(IsWindowVisible(window) ? 1 : 0), std::to_string(IsWindowEnabled(window) ? 1 : 0),
        std::to_string(HandleValue(GetParent(window))) };
}

BOOL CollectWindow(HWND window, LPARAM list)
{
    // list carries the address of the caller's line vector; returning TRUE keeps the enumeration
    // going.
    reinterpret_cast<std::vector<Fields>*>(list)->push_back(Facts(window));
    return TRUE;
}

using Handler = std::function<Reply(const Fields&)>;

const std::map<std::string, Handler>& Verbs()
{
    // Allocated once and never freed, so the map outlives static destruction while the detached
    // thread may still be answering.
    static const auto* verbs = new std::map<std::string, Handler> {
        // The owner thread of a window; 0 when this process has no such window.
        { "owner", [](const Fields& r) {
             HWND window = OwnWindow(r, 1);
             // Answers 0 rather than an error, so ForeignThreadOf reads a missing window as 0.
             return Value(window ? GetWindowThreadProcessId(window, nullptr) : 0);
         } },
        { "show", [](const Fields& r) {
             HWND window = OwnWindow(r, 1);
             // ShowWindow's result goes back as the number, which ForeignShowWindow turns into its
             // BOOL.
             return window ? Value(ShowWindow(window, static_cast<int>(Number(r, 2)))) : Failure("no such window");
         } },
        { "foreground", [](const Fields& r) {
             HWND window = OwnWindow(r, 1);
             return window ? Value(SetForegroundWindow(window)) : Failure("no such window");
         } },
        // insert-after travels as a signed number, so HWND_TOPMOST (-1) and
        // HWND_NOTOPMOST (-2) keep their values.
        { "place", [](const Fields& r) {
             HWND window = OwnWindow(r, 1);
             HWND after = reinterpret_cast<HWND>(static_cast<std::intptr_t>(Number(r, 2)));
             if (!window)
                 return Failure("no such window");
             return Value(SetWindowPos(window, after, static_cast<int>(Number(r, 3)), static_cast<int>(Number(r, 4)),
                 static_cast<int>(Number(r, 5)), static_cast<int>(Number(r, 6)), static_cast<UINT>(Number(r, 7))));
         } },
        { "post", [](const Fields& r) {
             HWND window = OwnWindow(r, 1);
             if (!window)
                 return Failure("no such window");
             const auto message = static_cast<UINT>(Number(r, 2));
             const auto wParam = static_cast<WPARAM>(Number(r, 3));
             const auto lParam = static_cast<LPARAM>(Number(r, 4));
             // Captured by value. The message is posted on the channel thread after the reply is
             // sent, and the reply is always 1.
             return Then([=] { PostMessage(window, message, wParam, lParam); });
         } },
        { "windows", [](const Fields&) {
             Reply reply;
             // A Reply is ok by default, so an empty enumeration still answers "ok" with no data
             // lines.
             EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&reply.lines));
             return reply;
         } },
        { "describe", [](const Fields& r) {
             HWND window = OwnWindow(r, 1);
             return window ? Reply { true, { Facts(window) } } : Failure("no such window");
         } },
        { "children", [](const Fields& r) {
             HWND window = OwnWindow(r, 1);
             if (!window)
                 return Failure("no such window");
             Reply reply;
             EnumChildWindows(window, CollectWindow, reinterpret_cast<LPARAM>(&reply.lines));
             return reply;
         } },
        // A click as a posted BM_CLICK: the reply never waits for what the
        // click starts (a modal box, for example).
        { "click", [](const Fields& r) {
             HWND control = OwnWindow(r, 1);
             return control ? Then([control] { PostMessage(control, BM_CLICK, 0, 0); }) : Failure("no such window");
         } },
        { "mouse", [](const Fields& r) {
             const POINT at { static_cast<LONG>(Number(r, 2)), static_cast<LONG>(Number(r, 3)) };
             // Field 1 is the action and fields 2 and 3 the screen point; missing coordinates read
             // as 0.
             const std::string kind = r.size() > 1 ? r[1] : std::string();
             if (kind == "move")
                 return Then([at] { automation::MoveMouse(at); });
             if (kind == "click")
                 return Then([at] { automation::Click(at); });
             if (kind == "right-click")
                 return Then([at] { automation::Click(at, automation::Button::Right); });
             if (kind == "press")
                 return Then([at] { automation::PressMouse(at); });
             if (kind == "release")
                 return Then([at] { automation::ReleaseMouse(at); });
             return Failure("unknown mouse action");
         } },
        { "key", [](const Fields& r) {
             const auto key = static_cast<UINT>(Number(r, 1));
             return Then([key] { automation::TapKey(key); });
         } },
        { "type", [](const Fields& r) {
             const std::string text = r.size() > 1 ? r[1] : std::string();
             return Then([text] { automation::TypeText(text); });
         } },
        // A window's picture, or the screen's (window 0), optionally cut to
        // a screen rectangle.
        { "shot", [](const Fields& r) {
             if (r.size() < 3)
                 return Failure("no path");
             const auto value = static_cast<std::uint32_t>(Number(r, 1));
             automation::ShotStatus status = automation::ShotStatus::NoWindow;
             // For the screen, fields 3 to 6 are left, top, right and bottom; with fewer fields
             // the whole screen is written.
             if (value == 0 && r.size() >= 7) {
                 const RECT area { static_cast<LONG>(Number(r, 3)), static_cast<LONG>(Number(r, 4)),
                     static_cast<LONG>(Number(r, 5)), static_cast<LONG>(Number(r, 6)) };
                 status = automation::WriteScreenAreaPng(area, r[2]);
             } else if (value == 0) {
                 status = automation::WriteScreenPng(r[2]);
             } else if (HWND window = OwnWindow(r, 1)) {
                 status = automation::WriteWindowPng(window, r[2]);
             }
             return status == automation::ShotStatus::Ok ? Value(1) : Failure("no picture");
         } },
        // Open message boxes: handle, text, buttons as "id,id".
        { "boxes", [](const Fields&) {
             Reply reply;
             for (HWND box : OpenMessageBoxes()) {
                 std::string buttons;
                 for (int id : MessageBoxButtons(box))
                     buttons += (buttons.empty() ? "" : ",") + std::to_string(id);
                 reply.lines.push_back({ std::to_string(HandleValue(box)), MessageBoxText(box), buttons });
             }
             return reply;
         } },
        { "answer", [](const Fields& r) {
             HWND box = OwnWindow(r, 1);
             const int id = static_cast<int>(Number(r, 2));
             const std::vector<int> buttons = MessageBoxButtons(box);
             // The id must be one of the box's own buttons, so any other number is refused.
             if (!box || std::find(buttons.begin(), buttons.end(), id) == buttons.end())
                 return Failure("no such box or button");
             return Then([box, id] { AnswerMessageBox(box, id); });
         } },
        // The files seam: a path that behaves as held by a running program.
        { "in-use", [](const Fields& r) {
             if (r.size() < 3)
                 return Failure("no path");
             platform::SetFileInUseForTesting(r[1].c_str(), Number(r, 2) != 0);
             return Value(1);
         } },
        // The next file-open dialog's answer: "1" and a path, or "0" for a
        // cancel.
        { "file-answer", [](const Fields& r) {
             if (r.size() < 3)
                 return Failure("no answer");
             // A nonzero field 1 passes the path in field 2; zero passes nothing, which stands for
             // a cancel.
             ScriptFileDialogAnswer(Number(r, 1) != 0 ? std::optional<std::string>(r[2]) : std::nullopt);
             return Value(1);
         } },
    };
    return *verbs;
}

struct AddedVerbs {
    platform::Lock lock;
    // Kept apart from the built-in map, which never changes; emplace keeps the first verb added
    // under a name.
    std::map<std::string, ChannelVerb> byName GUARDED_BY(lock);
};

AddedVerbs& TheAddedVerbs()
{
    static auto* verbs = new AddedVerbs;
    return *verbs;
}

Reply Answer(const std::string& line)
{
    const Fields request = channel::SplitFields(line);
    // Built-in verbs are looked up first, so an added verb with a built-in name is never called.
    if (const auto verb = Verbs().find(request.front()); verb != Verbs().end())
        return verb->second(request);
    ChannelVerb added;
    {
        AddedVerbs& verbs = TheAddedVerbs();
        platform::LockGuard guard(verbs.lock);
        const auto found = verbs.byName.find(request.front());
        if (found == verbs.byName.end())
            return Failure("unknown request");
        // The verb is copied out so it runs after the lock is released, and a verb that calls
        // AddChannelVerb does not deadlock.
        added = found->second;
    }
    // An added verb always needs field 1 to name a window of this process, and gets that checked
    // handle.
    HWND window = OwnWindow(request, 1);
    if (!window)
        return Failure("no such window");
    std::optional<std::vector<Fields>> lines = added(window, request);
    // A verb that returns nothing becomes "error" with the reason "no answer".
    return lines ? Reply { true, std::move(*lines) } : Failure("no answer");
}

std::string ReplyText(const Reply& reply)
{
    std::string text = reply.ok ? "ok\n" : "error\n";
    for (const Fields& fields : reply.lines)
        text += channel::JoinFields(fields) + "\n";
    return text;
}

bool SameUser(int connection)
{
    ucred peer {};
    socklen_t size = sizeof peer;
    // SO_PEERCRED gives the credentials the kernel recorded for the connecting process; only the
    // same effective user is served.
    return getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

void Serve(int connection)
{
    std::string line;
    char buffer[4096];
    // Reads until a newline arrives, the request passes kRequestLimit, the peer closes, or a
    // receive fails or times out.
    while (line.size() <= channel::kRequestLimit && line.find('\n') == std::string::npos) {
        const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        line.append(buffer, static_cast<std::size_t>(got));
    }
    const std::size_t end = line.find('\n');
    // A request without a newline gets no reply; once the connection closes, the requester sees an
    // empty reply, which Request rejects.
    if (end == std::string::npos)
        return;
    const Reply reply = Answer(line.substr(0, end));
    const std::string text = ReplyText(reply);
    std::string_view rest = text;
    while (!rest.empty()) {
        const ssize_t sent = send(connection, rest.data(), rest.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            break;
        rest.remove_prefix(static_cast<std::size_t>(sent));
    }
    // The half-close lets the requester's recv see end of stream before the after action runs.
    shutdown(connection, SHUT_WR);
    if (reply.after)
        reply.after();
}

void Listen(int listener)
{
    for (;;) {
        const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            // Interrupted or aborted accepts are retried; any other failure ends the thread,
            // leaving the process unreachable.
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        // Ten seconds, matching kTimeoutMs of 10000; a peer that stalls frees the single thread
        // after that.
        timeval timeout { channel::kTimeoutMs / 1000, 0 };
        setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        if (SameUser(connection))
            Serve(connection);
        close(connection);
    }
}

} // namespace

void AddChannelVerb(const std::string& name, ChannelVerb verb)
{
    AddedVerbs& verbs = TheAddedVerbs();
    platform::LockGuard guard(verbs.lock);
    verbs.byName.emplace(name, std::move(verb));
}

void OpenWindowChannel()
{
    const std::string folder = channel::OwnFolder();
    // Sockets of ended processes are cleared first, so the folder keeps only live channels plus
    // this one.
    channel::RemoveStaleChannels(folder);
    const std::string path = channel::ChannelPath(folder, getpid());
    if (path.empty())
        return;
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0)
        return;
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // A socket of this name belongs to an ended process that had our id.
    unlink(path.c_str());
    // A backlog of 16 lets that many connections wait while the single thread serves requests one
    // at a time.
    if (bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(listener, 16) != 0) {
        close(listener);
        return;
    }
    std::thread(Listen, listener).detach();
    // A process that ends normally takes its socket with it; others leave
    // it to the next process that opens a channel.
    static std::string* s_path = [] {
        // Registered only on the first call; later calls only replace the stored path.
        atexit([] {
            // A forked child inherits this handler and the parent's path. The pid suffix check
            // stops it from unlinking the parent's socket: child 42 holding ".../windows-41"
            // leaves that socket alone.
            if (s_path->ends_with("-" + std::to_string(getpid())))
                unlink(s_path->c_str());
        });
        return new std::string;
    }();
    *s_path = path;
}

} // namespace platform::window
