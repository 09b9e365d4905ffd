#pragma once

// What tests may read of a shown page from another process, through the
// window channel: "page-text <control>" gives the page's text (UTF-8),
// "page-element <control> <id>" the screen rectangle of the element with
// that id. The channel's thread hands each request to the control's own
// thread, which owns the page. Internal to the platform layer.

#include "platform/base/WinTypes.h"

#include <string>

namespace platform::browser {

// Filled by the control on its thread.
struct PageFactsQuery {
    std::string elementId;
    bool answered = false;
    std::string text;
    bool hasElement = false;
    RECT element {};
};

// Adds the two requests to this process's window channel (once).
void AddPageFactsVerbs();

} // namespace platform::browser
