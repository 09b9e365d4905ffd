#pragma once

// The controls of the updater's window (dialog template 102).

constexpr int IDC_UPGRADE = 1000;
constexpr int IDC_QUIT_SOFTWARE = 1001;
constexpr int IDC_FINISH = 1002;
constexpr int IDC_SKIP = 1003;
constexpr int IDC_CLOSE = 1004;
constexpr int IDC_CHANGE_LOG = 1005;
constexpr int IDC_PROGRESS = 1008;
constexpr int IDC_STATUS = 1011;
constexpr int IDC_LINK = 1013;
