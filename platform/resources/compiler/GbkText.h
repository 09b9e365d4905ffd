#pragma once

// Texts of a module's resources are written in UTF-8 and stored as GBK, the
// system code page. The compiler refuses what would not survive the trip
// instead of storing replacement characters.

#include <optional>
#include <string>
#include <string_view>

namespace platform::resources::compiler {

enum class GbkTextStatus {
    Ok,
    InvalidUtf8,
    NotInGbk,
};

struct GbkText {
    GbkTextStatus status = GbkTextStatus::Ok;
    std::string bytes;
    explicit operator bool() const { return status == GbkTextStatus::Ok; }
};

[[nodiscard]] GbkText ToGbkText(std::string_view utf8);
// A sentence for the build log.
const char* DescribeGbkTextStatus(GbkTextStatus status);

} // namespace platform::resources::compiler
