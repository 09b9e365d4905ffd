#pragma once

// The information window's built-in settings. Each has a built-in value
// that an environment variable replaces when it is set and not empty:
//
//   TRAVIK_INFO_START_KEYWORD  the start keyword the outside starter passes
//   TRAVIK_INFO_REQUEST_KEY    key part of the tool-version exchange
//   TRAVIK_INFO_PAGE_KEY       key of the Sallowby file's page address
//   TRAVIK_INFO_CACHE_KEY      key of the upgrade cache's values
//   TRAVIK_INFO_PAGE_HOST      host[:port] of the default page
//   TRAVIK_INFO_SERVICE_HOST   host[:port] of the tool-version service
//
// The keys must match the service's and the outside files' writers; none of
// them is ever logged. Read once per process. Thread-safe.

#include "platform/base/CString.h"

// 16 ASCII letters.
constexpr char kBuiltInStartKeyword[] = "MorvaneInfoStart";
// 31 printable ASCII characters.
constexpr char kBuiltInRequestKey[] = "AloneToolVer#Travik@2014-03-04!";
// 31 printable ASCII characters.
constexpr char kBuiltInPageAddressKey[] = "Sallowby#PageAddress@2014-0304!";
// 30 printable ASCII characters.
constexpr char kBuiltInCacheKey[] = "ToolUpgradeCache#2014@Travik!!";
constexpr char kBuiltInPageHost[] = "127.0.0.1";
constexpr char kBuiltInServiceHost[] = "127.0.0.1";

constexpr char kDefaultPagePath[] = "/oempage/gg/topright/TravikSetupOpen.shtml";
constexpr char kToolVersionPath[] = "/Interfaces/AloneToolVer.aspx";
constexpr char kToolKey[] = "newstool";

struct InfoSettings {
    CString startKeyword;
    CString requestKey;
    CString pageAddressKey;
    CString cacheKey;
    CString defaultPageUrl;  // "http://" + page host + the default page's path
    CString toolVersionUrl;  // "http://" + service host + the service's path
};

const InfoSettings& CurrentInfoSettings();
