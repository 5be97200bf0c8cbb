#pragma once
#include "common/DownloadOptions.h"
#include "common/RoleTable.h"
#include "config/UserConfig.h"

#include <optional>

class UserConfiguration;

// The nine options Start hands the session: the saved profile, read by key, with
// what the logged-in role forces set on top.
struct StartOptions {
    // What the role makes of a saved profile; nothing for no role or one that
    // operates no station.
    static std::optional<DownloadOptions> ForRole(DownloadOptions saved, std::optional<Role> role);
    // Reads the profile as the main frame does, its messages included.
    static StartOptions Read(UserConfiguration& configuration, std::optional<Role> role);

    ProfileRead outcome = ProfileRead::LoadFailed;
    // Only when the outcome is Applied.
    std::optional<DownloadOptions> options;
};
