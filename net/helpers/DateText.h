#pragma once

// Reading the date stamps the system stores ("2026-12-15",
// "2026-12-15 08:30:00", "2026/12/15", "2026 12 15 08:30:00").

#include "platform/base/CString.h"

#include <ctime>

// The local time the text names (a date alone is that day's midnight), or
// -1 when the text is no date of the accepted forms.
std::time_t ParseDateTime(const CString& text);
