#pragma once

// A module's resource manifest, read and checked. One line per resource:
//
//     <type> <name> <file or text>
//
// Types: PNG, GIF and any other custom name (matched without case), and
// the standard types in upper case: HTML (RT_HTML), BITMAP (RT_BITMAP, a
// PNG file), ICON (an icon from a PNG file), DIALOG (a dialog template file
// in the form DialogScript.h describes, under a numeric id) and STRING (the
// rest of the line is the text, UTF-8 with \n, \t and \\ escapes, stored as
// GBK). A decimal name is an integer id. Files are relative to the
// manifest. "INCLUDE <file>" reads another manifest in its place, so that a
// module's resources can be gathered from the areas that own them. Blank lines and lines starting with # are skipped.

#include "platform/window/dialogs/DialogTemplate.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform::resources::compiler {

struct ManifestResource {
    // "#<number>" for integer types and names, else upper case.
    std::string type;
    std::string name;
    std::string bytes;
};

struct ManifestString {
    std::uint32_t id = 0;
    std::string gbk;
};

struct ManifestDialog {
    std::uint32_t id = 0;
    platform::window::DialogTemplate dialog;
};

struct Manifest {
    std::vector<ManifestResource> resources;
    std::vector<ManifestString> strings;
    std::vector<ManifestDialog> dialogs;
    // Every file read besides the manifest, for the build's dependencies.
    std::vector<std::filesystem::path> inputs;
    // The first error, as "<file>:<line>: <message>"; empty when all is well.
    std::string error;
    explicit operator bool() const { return error.empty(); }
};

// Reads `path` and every file it names; stops at the first error.
[[nodiscard]] Manifest ReadManifest(const std::filesystem::path& path);

} // namespace platform::resources::compiler
