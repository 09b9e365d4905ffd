#pragma once

// The style names a dialog template may write in place of numbers: the
// window, extended window, dialog, button, static, edit and tree-view
// style bits, with the platform's values (templates store the values).

#include "platform/base/WinTypes.h"

#include <optional>
#include <string_view>

namespace platform::resources::compiler {

enum class StyleField {
    Style,
    ExStyle,
};

// The value of `name` in `field` (only WS_EX_ names belong to ex-styles);
// empty for a name the format does not know there.
std::optional<DWORD> StyleValue(std::string_view name, StyleField field);

} // namespace platform::resources::compiler
