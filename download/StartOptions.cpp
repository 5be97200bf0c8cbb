/*
 * Builds the options Start uses: it reads the saved profile through the configuration and sets the
 * role's forced option groups on top.
 */
#include "download/StartOptions.h"

#include "config/UserConfiguration.h"

std::optional<DownloadOptions> StartOptions::ForRole(DownloadOptions saved, std::optional<Role> role)
{
    const RoleEntry& entry = RoleEntryFor(role);
    if (!entry.operatesStation)
        return std::nullopt;
    SetOptionGroups(saved, entry.forced);
    return saved;
}

StartOptions StartOptions::Read(UserConfiguration& configuration, std::optional<Role> role)
{
    StartOptions start;
    std::optional<DownloadOptions> computed;
    // The callback tells ReadProfile whether options were computed. Missing saved options, or a
    // role that operates no station, make it return false.
    start.outcome = configuration.ReadProfile(ProfileReader::MainFrame, [&computed, role](const QStringList& optionStrings) {
        const std::optional<DownloadOptions> saved = OptionsByKey(optionStrings);
        computed = saved ? ForRole(*saved, role) : std::nullopt;
        return computed.has_value();
    });
    if (start.outcome == ProfileRead::Applied)
        start.options = computed;
    return start;
}
