#pragma once

// The eight settings the browser panel takes from Ruvivoduvi, the outside
// library of layout sizes and service addresses: loaded from the module
// folder by its file name and read each time they are used. Without the
// library (or one of its exports) an integer reads 0 and a text empty.

#include "platform/base/CString.h"

int WendlowWidth();
int WendlowHeight();
int WendlowTopHeight();
int WendlowBottomHeight();
CString WendlowGameToolUrl();
CString ForumUrl();
CString SearchUrl();
CString SearchDomainName();
