// The stand-in of Glimmick, the outside library that shows the box's
// skinned message boxes. Each call logs what it was asked. Where the
// process shows its windows to a user (the X11 presenter) and no script is
// set, the box is the window layer's plain message box, with the description's
// caption, text and buttons ("caption|text|button|..."; the check-box form
// with its third integer not 0 takes the last piece as the check box's
// text), owned by the given window; the answer is the pressed button's
// number (the second for Esc or the close, the only one of a one-button
// box). Otherwise it shows nothing and answers from a script, so that
// callers can be tested:
//
//   GLIMMICK_SCRIPT  a file with one answer per line (a decimal number);
//                    each call takes the first line and removes it. Without
//                    a script, or when it is used up, the answer is 1 (the
//                    first button) and, for the check-box form, unchecked.
//   GLIMMICK_LOG     a file to which each call appends one line:
//                    "DoGlimmick|<description>|<width>|<height>|<owner>" or
//                    "DoGlimmickWithCheckBox|<description>|<a>|<b>|<c>|<d>|<e>".
//
// The check-box form answers the button in the high 16 bits and the check
// box's state in the low ones; its size integers are the caller's, the box
// takes the size its text needs, and its last two integers (0 from every
// caller) name no owner.
//
// The library is loaded and unloaded for every box, so it keeps no state of
// its own between calls. It runs in the caller's process, on the caller's
// thread, with the platform library the caller already holds.

#include "platform/window/dialogs/MessageBox.h"
#include "platform/window/display/Display.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#define GLIMMICK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

int NextAnswer(int fallback)
{
    const char* script = std::getenv("GLIMMICK_SCRIPT");
    if (!script || !*script)
        return fallback;
    std::ifstream in(script);
    std::string first;
    if (!std::getline(in, first))
        return fallback;
    std::stringstream rest;
    rest << in.rdbuf();
    in.close();
    std::ofstream(script, std::ios::trunc) << rest.str();
    try {
        return static_cast<int>(std::stol(first, nullptr, 0));
    } catch (...) {
        return fallback;
    }
}

// Whether the box is shown to the user rather than answered by a script.
bool ShowsTheBox()
{
    const char* script = std::getenv("GLIMMICK_SCRIPT");
    return (!script || !*script) && platform::window::CurrentDisplay()->ShowsWindowsToAUser();
}

platform::window::LabelledBox BoxOf(const char* description, bool withCheckBox)
{
    std::vector<std::string> pieces(1);
    for (const char* c = description ? description : ""; *c; ++c) {
        if (*c == '|')
            pieces.emplace_back();
        else
            pieces.back() += *c;
    }
    platform::window::LabelledBox box;
    if (withCheckBox && pieces.size() > 2) {
        box.checkBox = pieces.back();
        pieces.pop_back();
    }
    box.caption = pieces[0];
    if (pieces.size() > 1)
        box.text = pieces[1];
    if (pieces.size() > 2)
        box.buttons.assign(pieces.begin() + 2, pieces.end());
    return box;
}

void Log(const std::string& line)
{
    const char* log = std::getenv("GLIMMICK_LOG");
    if (log && *log)
        std::ofstream(log, std::ios::app) << line << '\n';
}

} // namespace

GLIMMICK_EXPORT int DoGlimmick(const char* description, int width, int height, std::uint32_t owner)
{
    Log("DoGlimmick|" + std::string(description ? description : "") + "|" + std::to_string(width) + "|" + std::to_string(height) + "|"
        + std::to_string(owner));
    if (ShowsTheBox())
        return platform::window::ShowLabelledMessageBox(HandleFromValue<HWND>(owner), BoxOf(description, false)).button;
    return NextAnswer(1);
}

GLIMMICK_EXPORT int DoGlimmickWithCheckBox(const char* description, int a, int b, int c, int d, int e)
{
    Log("DoGlimmickWithCheckBox|" + std::string(description ? description : "") + "|" + std::to_string(a) + "|" + std::to_string(b) + "|"
        + std::to_string(c) + "|" + std::to_string(d) + "|" + std::to_string(e));
    if (ShowsTheBox()) {
        const platform::window::LabelledBoxAnswer answer = platform::window::ShowLabelledMessageBox(nullptr, BoxOf(description, c != 0));
        return answer.button << 16 | (answer.checked ? 1 : 0);
    }
    return NextAnswer(1 << 16);
}
