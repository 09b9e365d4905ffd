#pragma once

// The desktop's own file chooser (zenity's), shown for a file-open dialog
// while a display shows our windows to a user. zenity runs as a child with
// an argument list, on the display's screen; the calling thread meanwhile runs a modal loop as the
// layer's dialogs do, with the owner disabled.

#include "platform/window/dialogs/FileDialog.h"
#include "platform/window/display/Display.h"

#include <optional>
#include <string>
#include <vector>

namespace platform::window {

// zenity's arguments for `request` (texts converted from GBK): the title
// ("打开" when none is given), the initial folder (the current one when
// none is given), one --file-filter per filter pair with the patterns' ";"
// as spaces and "*.*" as "*" (every file, as on the platform).
std::vector<std::string> DesktopChooserArguments(const OPENFILENAME& request);

// The file the user chose on `display`'s screen, in the system's path form
// (GBK, "\" separators); nothing for a cancel, or when zenity could not be
// started, failed, or chose a name GBK cannot hold (the debug channel then
// says so).
std::optional<std::string> ChooseFileOnDesktop(const OPENFILENAME& request, const Display& display);

} // namespace platform::window
