#pragma once

// The information window's page address: the first line of the outside
// Sallowby file holds the hex of the Blowfish-ECB cipher text of the address
// (and a 0 byte) under the page-address key; without a readable, decipherable
// line the built-in default page is shown. Thread-safe.

#include "platform/base/CString.h"

constexpr char kSallowbyFileName[] = "Sallowby.dll";

// The text the line deciphers to, up to its first 0 byte and never past the
// 102,400-byte buffer; empty for an empty line or an empty key.
CString DecipherPageUrl(const CString& line, const CString& key);

// The address from the Sallowby file at `path`, or `defaultUrl`.
CString ReadPageUrl(const CString& path, const CString& key, const CString& defaultUrl);
