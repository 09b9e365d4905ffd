#pragma once

// Deleting what a catalogue tool's download left in the module folder: its
// package and the folder it lies in, and its entry folder. Nothing another
// tool of the catalogue still needs is deleted, and nothing outside the
// module folder: a package folder goes only when it lies strictly inside
// the module folder, is none of the box's own folders ("traviktools",
// "traviktools\FlashGame") and holds no other tool's package, program or
// unpacker. The installed program is left alone.

#include <cstdint>

namespace toolpanel {

class ToolCatalogue;

// Does nothing for a local program; a tool of the shared-install group
// keeps its package unless it is the group's last tool.
void DeleteToolFolders(const ToolCatalogue& catalogue, int32_t id);

} // namespace toolpanel
