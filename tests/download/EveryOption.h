#pragma once
#include "common/DownloadOptions.h"
#include "common/RoleTable.h"

// A profile with every file, check and partition chosen.
inline constexpr DownloadOptions kEveryOption = [] {
    DownloadOptions options;
    SetOptionGroups(options, kAllGroups);
    return options;
}();
