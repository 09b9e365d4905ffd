#pragma once

// The tool panel's reads and writes of INI values and files, as CStrings
// over the platform's private-profile and file functions.

#include "platform/base/CString.h"

#include <cstddef>
#include <cstdint>

namespace toolpanel {

// The value, or empty, read into a buffer of `bufferSize` bytes as the
// platform reads it (so at most `bufferSize` - 1 bytes).
CString ReadProfileText(const char* section, const char* key, const CString& path, size_t bufferSize);
// The whole value, however long: the buffer grows until the value fits.
CString ReadWholeProfileString(const char* section, const char* key, const CString& path);
// The leading signed decimal of the value, or `absent` when there is none.
int32_t ReadProfileInt(const char* section, const char* key, int32_t absent, const CString& path);
// False when the value could not be written.
bool WriteProfileText(const char* section, const char* key, const CString& value, const CString& path);

// Creates every missing folder up to the last separator of `path`.
bool EnsureFolderOf(const CString& path);
// A file or a folder of that path exists.
bool PathExists(const CString& path);

} // namespace toolpanel
