/*
 * Answers the file-open call. It records each request, takes the next scripted answer if one is
 * queued, otherwise asks the desktop chooser when the display shows windows to a user, and copies
 * the chosen path into the caller's buffer along with its name and extension offsets. The scripted
 * answers and the last request live in one lazily made Script. A single lock guards it, and the
 * test hooks at the end take that lock too.
 */
#include "platform/window/dialogs/FileDialog.h"

#include "platform/base/Lock.h"
#include "platform/base/DebugOutput.h"
#include "platform/window/dialogs/internal/DesktopFileChooser.h"
#include "platform/window/display/Display.h"

#include <cstring>
#include <deque>

using namespace platform::window;

namespace {

// A filter longer than this is cut: it only ever holds a few patterns.
constexpr size_t kFilterLimit = 4096;

struct Script {
    platform::Lock lock;
    std::deque<std::optional<std::string>> answers GUARDED_BY(lock);
    std::optional<FileDialogRequest> last GUARDED_BY(lock);
};

Script& TheScript()
{
    // Allocated and never deleted, so its destructor never runs and the lock stays usable at any
    // point in the process's life.
    static auto* script = new Script;
    return *script;
}

// Turns each inner NUL into '|' and stops at the empty text that ends the list, or after
// kFilterLimit bytes. For example, "Text\0*.txt\0\0" becomes "Text|*.txt".
std::string FilterText(LPCSTR filter)
{
    std::string text;
    if (!filter)
        return text;
    for (size_t i = 0; i < kFilterLimit; ++i) {
        if (filter[i] == '\0') {
            if (filter[i + 1] == '\0')
                break;
            text += '|';
        } else {
            text += filter[i];
        }
    }
    return text;
}

WORD FileNameOffset(const std::string& path)
{
    size_t slash = path.find_last_of("\\/");
    // Points just past the last '\\' or '/', or 0 for a bare name: "C:\\a\\b.txt" gives 5.
    return static_cast<WORD>(slash == std::string::npos ? 0 : slash + 1);
}

WORD ExtensionOffset(const std::string& path)
{
    size_t name = FileNameOffset(path);
    size_t dot = path.find_last_of('.');
    // A dot before the name belongs to a folder and gives 0, as a name without a dot does:
    // "C:\\a.d\\b" gives 0, and "b.txt" gives 2.
    return static_cast<WORD>(dot == std::string::npos || dot < name ? 0 : dot + 1);
}

} // namespace

BOOL GetOpenFileName(LPOPENFILENAME request)
{
    if (!request || !request->lpstrFile)
        return FALSE;
    // The outer optional says whether a scripted answer was taken; the inner one is that answer,
    // empty for a scripted cancel.
    std::optional<std::optional<std::string>> scripted;
    {
        platform::LockGuard guard(TheScript().lock);
        FileDialogRequest record;
        record.owner = request->hwndOwner;
        record.filter = FilterText(request->lpstrFilter);
        record.title = request->lpstrTitle ? request->lpstrTitle : "";
        record.initialFolder = request->lpstrInitialDir ? request->lpstrInitialDir : "";
        // Recorded before an answer is chosen, so tests see the request even when the dialog is
        // cancelled or the buffer is too small.
        TheScript().last = std::move(record);
        if (!TheScript().answers.empty()) {
            scripted = std::move(TheScript().answers.front());
            TheScript().answers.pop_front();
        }
    }
    std::optional<std::string> answer;
    if (scripted) {
        answer = std::move(*scripted);
    } else {
        std::shared_ptr<Display> display = CurrentDisplay();
        if (display->ShowsWindowsToAUser())
            answer = ChooseFileOnDesktop(*request, *display);
    }
    if (!answer)
        return FALSE;
    // The path needs room for its NUL: a 10-byte path needs an nMaxFile of at least 11.
    if (answer->size() + 1 > request->nMaxFile) {
        DebugPrintf("file dialog: the chosen path needs %zu bytes, the buffer has %u\n", answer->size() + 1,
            static_cast<unsigned>(request->nMaxFile));
        return FALSE;
    }
    std::memcpy(request->lpstrFile, answer->c_str(), answer->size() + 1);
    request->nFileOffset = FileNameOffset(*answer);
    request->nFileExtension = ExtensionOffset(*answer);
    return TRUE;
}

namespace platform::window {

void ScriptFileDialogAnswer(std::optional<std::string> gbkPath)
{
    platform::LockGuard guard(TheScript().lock);
    TheScript().answers.push_back(std::move(gbkPath));
}

void ClearFileDialogAnswers()
{
    platform::LockGuard guard(TheScript().lock);
    TheScript().answers.clear();
}

std::optional<FileDialogRequest> LastFileDialogRequest()
{
    platform::LockGuard guard(TheScript().lock);
    return TheScript().last;
}

} // namespace platform::window
