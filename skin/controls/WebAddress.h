#pragma once

// Which addresses the skin controls hand to the shell's "open".

#include "platform/base/CString.h"

// True only for an address that starts with "http://" or "https://" (the
// scheme in any case) and has something after it. Everything else (other
// schemes, program files, bare paths) never reaches the shell from a
// control, since the address may come from a page, a server or a setting.
bool IsWebAddress(const CString& address);
