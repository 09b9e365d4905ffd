#pragma once

// The file name of a tool's desktop shortcut, made from the tool's name.

#include "platform/base/CString.h"

// The name with every character a file name cannot hold (\ / : * ? " < >
// |) replaced by "_", GBK character by character; a name that is empty,
// "." or ".." (which would name the desktop or its parent) gives "Tool".
CString DesktopShortcutName(const CString& toolName);
