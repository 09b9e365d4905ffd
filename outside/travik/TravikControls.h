#pragma once

// What the host's main window answers to from outside: the notification
// messages it gives the two panel libraries and its control ids.

#include "platform/window/core/Messaging.h"

constexpr UINT WM_BRANNOCK_NOTICE = WM_APP + 1;
constexpr UINT WM_WENDLOW_NOTICE = WM_APP + 2;

constexpr int IDC_TRAVIK_SHOW_BROWSER = 1001;
constexpr int IDC_TRAVIK_SKIN = 1002;
constexpr int IDC_TRAVIK_CLOSE = 1003;
// Shown while an update is available.
constexpr int IDC_TRAVIK_UPDATE = 1004;
