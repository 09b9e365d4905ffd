#pragma once

#include "platform/base/CString.h"

// Downloads the change log at `url` (forced) into `downloadPath`, reads it
// line by line and returns every line followed by CR LF; the file is then
// deleted. Empty when the download does not succeed. Runs on the caller's
// thread.
CString FetchChangeLog(const CString& url, const CString& downloadPath);
