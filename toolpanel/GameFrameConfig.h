#pragma once

// The settings files of the outside frame programs that show web games,
// frame-tool pages and flash games, written before such a tool runs. Their
// sections and keys are the contract with those programs; nothing in the
// system reads them back.

#include <cstdint>

namespace toolpanel {

class ToolCatalogue;

// Writes the page address or the flash frame's settings of the tool: only
// the first of web game, frame-tool page, flash game that the tool's flags
// name. Write failures are ignored (the tool runs all the same); a tool
// without a program folder has nowhere to write to.
void WriteGameFrameConfig(const ToolCatalogue& catalogue, int32_t id);

} // namespace toolpanel
