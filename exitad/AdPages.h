#pragma once

// The two pages the advertisement window shows: the advertisement itself on
// the host of the box's web services, and the error page built into the
// program's own file. Thread-safe.

#include "platform/base/CString.h"

constexpr char kAdPagePath[] = "/Pages/Ads/ExitOpenWindowUrl.aspx";
// The built-in host of the box's web services; $TRAVIK_PARTHEN_SERVICE_HOST
// (host[:port]) replaces it when set and not empty.
constexpr char kBuiltInServiceHost[] = "127.0.0.1";

// "http://" + the services' host + the page's path, no query.
CString AdPageUrl();

// "res://<module folder><program name>.EXE/ErrorHtml": the program name is
// the file's name without its extension, and the extension is written in
// capitals whatever the file's own case ("C:\Apps\" and "Parthen.exe" give
// "res://C:\Apps\Parthen.EXE/ErrorHtml").
CString ErrorPageUrl(const CString& moduleFolder, const CString& programFileName);
