#pragma once

// Downloading a catalogue tool's package over its download lines, starting
// with the current download line and going round the others.

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace toolpanel {

class ToolCatalogue;

// The indexes of `lineCount` download lines in the order they are tried
// from line `start`: start, start + 1, ..., then from 0 up to start - 1. A
// start equal to the count counts as 0; one above it yields no line.
std::vector<int> DownloadLineOrder(int lineCount, int start);

// Downloads the tool's package to its package path (returned in
// `packagePath`), resuming a partial file. The downloader is the tool's
// running downloader for the call, so that a cancel reaches it; unless
// `silent`, it sends its progress to `owner` with `message` (first owner id
// the tool id). The lines are tried until one is done, finds the package
// already whole and current, or is cancelled; the result is the last
// line's, DOWNLOAD_EMPTY_URL for a tool without lines. `cancelRequested` is asked before each line,
// since the downloader forgets a cancel that comes between two lines.
int DownloadToolPackage(ToolCatalogue& catalogue, int32_t id, HWND owner, UINT message, CString& packagePath, bool silent,
    const std::function<bool()>& cancelRequested);

} // namespace toolpanel
