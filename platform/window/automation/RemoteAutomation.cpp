/*
 * Implements Session as a client of other processes' window channels. Each call builds a request
 * as a list of text fields, sends it with channel::Request to one process of the session's folder,
 * and parses the reply as lines of fields. Window handles travel as the decimal value of the
 * handle, and a handle's owning process is looked up in the handle block table, so calls that take
 * a window need no process argument. A missing reply, an unknown owner or too few fields gives an
 * empty list, nullopt or false instead of an error.
 */
#include "platform/window/automation/RemoteAutomation.h"

#include "platform/window/remote/internal/ChannelProtocol.h"
#include "platform/window/remote/internal/HandleBlocks.h"

#include <cstdlib>
#include <strings.h>

namespace platform::window::automation::remote {

namespace {

using channel::Fields;

// The decimal form of the handle's numeric value, the form WindowOf reads back.
std::string Handle(HWND window)
{
    return std::to_string(HandleValue(window));
}

// Base 10 with no error report: text that is not a number reads as 0, and characters after the
// digits are ignored, so "12px" gives 12.
long long Number(const std::string& text)
{
    return std::strtoll(text.c_str(), nullptr, 10);
}

HWND WindowOf(const std::string& text)
{
    // The number is cut to 32 bits before it is turned back into a handle.
    return HandleFromValue<HWND>(static_cast<std::uint32_t>(Number(text)));
}

std::optional<WindowFacts> ParseFacts(const Fields& fields)
{
    // Lines with fewer than 14 fields are dropped, and extra fields are ignored. The fields are,
    // in order: handle, thread, class, text, id, style, extended style, left, top, right, bottom,
    // visible, enabled, parent.
    if (fields.size() < 14)
        return std::nullopt;
    WindowFacts facts;
    facts.window = WindowOf(fields[0]);
    facts.thread = static_cast<DWORD>(Number(fields[1]));
    facts.className = fields[2];
    facts.text = fields[3];
    facts.id = static_cast<int>(Number(fields[4]));
    facts.style = static_cast<DWORD>(Number(fields[5]));
    facts.exStyle = static_cast<DWORD>(Number(fields[6]));
    facts.rect = { static_cast<LONG>(Number(fields[7])), static_cast<LONG>(Number(fields[8])),
        static_cast<LONG>(Number(fields[9])), static_cast<LONG>(Number(fields[10])) };
    // Only the exact text "1" counts as true.
    facts.visible = fields[11] == "1";
    facts.enabled = fields[12] == "1";
    facts.parent = WindowOf(fields[13]);
    return facts;
}

std::vector<WindowFacts> FactsList(const std::string& folder, pid_t process, const Fields& request)
{
    std::vector<WindowFacts> list;
    // A failed request and an empty reply both give an empty list; malformed lines are skipped
    // instead of failing the whole list.
    if (auto reply = channel::Request(folder, process, request)) {
        for (const Fields& line : *reply) {
            if (auto facts = ParseFacts(line))
                list.push_back(*facts);
        }
    }
    return list;
}

// True when the process answered "ok" with a non-zero value.
bool Ask(const std::string& folder, pid_t process, const Fields& request)
{
    const auto reply = channel::Request(folder, process, request);
    // Only the first field of the first line is read: a reply of "1" gives true, while "0" or a
    // non-numeric word gives false.
    return reply && !reply->empty() && !reply->front().empty() && Number(reply->front().front()) != 0;
}

} // namespace

struct Session::State {
    std::string folder;
    HandleBlockTable table;
    // The handle table is built from folder, which is declared before table and is therefore
    // already set when the table is built.
    explicit State(std::string kernelObjectFolder)
        : folder(std::move(kernelObjectFolder))
        , table(folder)
    {
    }
};

Session::Session(const std::string& kernelObjectFolder)
    : m_state(std::make_unique<State>(kernelObjectFolder.empty() ? channel::OwnFolder() : kernelObjectFolder))
{
}

Session::~Session() = default;

std::vector<pid_t> Session::Processes() const
{
    return channel::ChannelProcesses(m_state->folder);
}

std::optional<pid_t> Session::ProcessOf(HWND window) const
{
    // A null handle gets no process without consulting the table.
    return window ? m_state->table.ForeignOwner(HandleValue(window)) : std::nullopt;
}

std::vector<WindowFacts> Session::TopLevelWindows(pid_t process) const
{
    return FactsList(m_state->folder, process, { "windows" });
}

std::vector<WindowFacts> Session::Descendants(HWND window) const
{
    const std::optional<pid_t> process = ProcessOf(window);
    // The children are asked of the process that owns the window; a handle with no known owner
    // gives an empty list without sending a request.
    return process ? FactsList(m_state->folder, *process, { "children", Handle(window) }) : std::vector<WindowFacts> {};
}

std::optional<WindowFacts> Session::Describe(HWND window) const
{
    const std::optional<pid_t> process = ProcessOf(window);
    if (!process)
        return std::nullopt;
    const std::vector<WindowFacts> facts = FactsList(m_state->folder, *process, { "describe", Handle(window) });
    // Only the first fact line of the reply is used.
    return facts.empty() ? std::nullopt : std::optional<WindowFacts>(facts.front());
}

std::optional<WindowFacts> Session::FindTopLevel(pid_t process, const std::string& className, const std::string& text) const
{
    for (const WindowFacts& facts : TopLevelWindows(process)) {
        // Class names are compared ignoring ASCII case and text exactly; the first match, in the
        // order the process lists its windows, is returned.
        if ((className.empty() || strcasecmp(facts.className.c_str(), className.c_str()) == 0)
            && (text.empty() || facts.text == text))
            return facts;
    }
    return std::nullopt;
}

std::optional<WindowFacts> Session::FindControl(HWND window, int id) const
{
    // Every descendant is searched, in the order the process sends them, and the first with the id
    // wins; direct children get no preference.
    for (const WindowFacts& facts : Descendants(window)) {
        if (facts.id == id)
            return facts;
    }
    return std::nullopt;
}

bool Session::ClickControl(HWND control) const
{
    const std::optional<pid_t> process = ProcessOf(control);
    // False both when the owner is unknown and when the process answers with zero.
    return process && Ask(m_state->folder, *process, { "click", Handle(control) });
}

bool Session::PostMessageTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam) const
{
    const std::optional<pid_t> process = ProcessOf(window);
    return process
        && Ask(m_state->folder, *process,
            { "post", Handle(window), std::to_string(message), std::to_string(wParam), std::to_string(lParam) });
}

bool Session::MoveMouse(pid_t process, POINT screen) const
{
    return Ask(m_state->folder, process, { "mouse", "move", std::to_string(screen.x), std::to_string(screen.y) });
}

bool Session::Click(pid_t process, POINT screen) const
{
    return Ask(m_state->folder, process, { "mouse", "click", std::to_string(screen.x), std::to_string(screen.y) });
}

bool Session::RightClick(pid_t process, POINT screen) const
{
    return Ask(m_state->folder, process, { "mouse", "right-click", std::to_string(screen.x), std::to_string(screen.y) });
}

bool Session::PressMouse(pid_t process, POINT screen) const
{
    return Ask(m_state->folder, process, { "mouse", "press", std::to_string(screen.x), std::to_string(screen.y) });
}

bool Session::ReleaseMouse(pid_t process, POINT screen) const
{
    return Ask(m_state->folder, process, { "mouse", "release", std::to_string(screen.x), std::to_string(screen.y) });
}

bool Session::TypeText(pid_t process, const std::string& text) const
{
    return Ask(m_state->folder, process, { "type", text });
}

std::optional<std::string> Session::PageText(HWND browser) const
{
    const std::optional<pid_t> process = ProcessOf(browser);
    const auto reply = process ? channel::Request(m_state->folder, *process, { "page-text", Handle(browser) }) : std::nullopt;
    // The page text is the first field of the first reply line; a missing line or field gives
    // nothing rather than an empty string.
    if (!reply || reply->empty() || reply->front().empty())
        return std::nullopt;
    return reply->front().front();
}

std::optional<RECT> Session::PageElement(HWND browser, const std::string& id) const
{
    const std::optional<pid_t> process = ProcessOf(browser);
    const auto reply = process ? channel::Request(m_state->folder, *process, { "page-element", Handle(browser), id }) : std::nullopt;
    // The first reply line must carry at least four numbers, read as left, top, right and bottom.
    if (!reply || reply->empty() || reply->front().size() < 4)
        return std::nullopt;
    const Fields& line = reply->front();
    return RECT { static_cast<LONG>(Number(line[0])), static_cast<LONG>(Number(line[1])), static_cast<LONG>(Number(line[2])),
        static_cast<LONG>(Number(line[3])) };
}

bool Session::TapKey(pid_t process, UINT virtualKey) const
{
    return Ask(m_state->folder, process, { "key", std::to_string(virtualKey) });
}

bool Session::WriteWindowPng(HWND window, const std::string& path) const
{
    const std::optional<pid_t> process = ProcessOf(window);
    return process && Ask(m_state->folder, *process, { "shot", Handle(window), path });
}

bool Session::WriteScreenPng(pid_t process, const std::string& path, const std::optional<RECT>& area) const
{
    // The handle "0" asks for the screen rather than a window. The four area coordinates follow
    // the path only when an area is given, so the process receives either three or seven fields.
    Fields request { "shot", "0", path };
    if (area) {
        for (LONG value : { area->left, area->top, area->right, area->bottom })
            request.push_back(std::to_string(value));
    }
    return Ask(m_state->folder, process, request);
}

std::vector<BoxFacts> Session::MessageBoxes(pid_t process) const
{
    std::vector<BoxFacts> boxes;
    const auto reply = channel::Request(m_state->folder, process, { "boxes" });
    if (!reply)
        return boxes;
    for (const Fields& line : *reply) {
        if (line.size() < 3)
            continue;
        // Each box line is handle, text, then its button ids as a comma-separated list: "1,2"
        // gives {1, 2}, an empty list gives no buttons, and an empty item between commas reads as
        // 0.
        BoxFacts box { WindowOf(line[0]), line[1], {} };
        std::size_t start = 0;
        while (start < line[2].size()) {
            std::size_t end = line[2].find(',', start);
            if (end == std::string::npos)
                end = line[2].size();
            box.buttons.push_back(static_cast<int>(Number(line[2].substr(start, end - start))));
            start = end + 1;
        }
        boxes.push_back(std::move(box));
    }
    return boxes;
}

bool Session::AnswerMessageBox(HWND box, int id) const
{
    const std::optional<pid_t> process = ProcessOf(box);
    return process && Ask(m_state->folder, *process, { "answer", Handle(box), std::to_string(id) });
}

bool Session::SetFileInUse(pid_t process, const std::string& systemPath, bool inUse) const
{
    return Ask(m_state->folder, process, { "in-use", systemPath, inUse ? "1" : "0" });
}

bool Session::ScriptFileDialogAnswer(pid_t process, const std::optional<std::string>& gbkPath) const
{
    // The flag field separates a cancel from a path, so an empty path string is still sent as an
    // answer when gbkPath holds one.
    return Ask(m_state->folder, process, { "file-answer", gbkPath ? "1" : "0", gbkPath.value_or("") });
}

} // namespace platform::window::automation::remote
