#pragma once
#include "common/BilingualText.h"
#include "common/DownloadOptionTable.h"
#include "common/LineColour.h"

#include <array>
#include <cstdint>
#include <optional>

// The operator's role. Its number is what the login stores as the last user and
// what the engine's parameter block carries.
enum class Role : int32_t { SMT = 1, Assembly = 2, Developer = 3, Customer = 4, Administrator = 5 };

// A set of option groups, one bit per DownloadOptionGroup.
using OptionGroupSet = unsigned;

constexpr OptionGroupSet OptionGroupBit(DownloadOptionGroup group)
{
    return 1u << unsigned(group);
}

inline constexpr OptionGroupSet kNoGroup = 0;
inline constexpr OptionGroupSet kFilesGroup = OptionGroupBit(DownloadOptionGroup::Files);
inline constexpr OptionGroupSet kChecksGroup = OptionGroupBit(DownloadOptionGroup::Checks);
inline constexpr OptionGroupSet kPartitionsGroup = OptionGroupBit(DownloadOptionGroup::Partitions);
inline constexpr OptionGroupSet kAllGroups = kFilesGroup | kChecksGroup | kPartitionsGroup;

constexpr bool HoldsGroup(OptionGroupSet set, DownloadOptionGroup group)
{
    return (set & OptionGroupBit(group)) != 0;
}

// Sets every option of the groups to 1.
constexpr void SetOptionGroups(DownloadOptions& options, OptionGroupSet groups)
{
    for (const DownloadOptionEntry& entry : kDownloadOptionTable) {
        if (HoldsGroup(groups, entry.group))
            options.*entry.member = 1;
    }
}

// What a role forces, offers and shows.
struct RoleEntry {
    Role role;
    // How the settings page and the records name the role; the login lists the English word.
    BilingualText groupWord;
    // A role an operator logs in as and works with. The others are known by name
    // only: no login offers them, they start no session and the profile page
    // offers them nothing.
    bool operatesStation;
    // The login's password for the role (compared with the typed text in capitals).
    const char* password;
    int loginPicture;
    // The settings page's banner: its gradient, and whether it shows the warning
    // that downloading erases every parameter instead of the version line.
    RgbColour bannerLeft, bannerRight;
    bool bannerWarnsOfErasing;
    // A session started by the role is not limited to a single run.
    bool endsOneShot;
    // Set on Start and on saving the profile, whatever the operator chose.
    OptionGroupSet forced;
    // The profile page: boxes disabled as it opens, boxes the dialog's enable
    // relay switches, and flags its save reads from the boxes.
    OptionGroupSet lockedOnPage;
    OptionGroupSet switchedOnPage;
    OptionGroupSet readFromPage;
    // An option the engine is never given for the role, whatever the profile says.
    int32_t DownloadOptions::*offForEngine;
};

inline constexpr RgbColour kDefaultBannerLeft{128, 128, 255};
inline constexpr RgbColour kDefaultBannerRight{180, 180, 255};

// Ordered by number, from 1.
inline constexpr std::array<RoleEntry, 5> kRoleTable{{
    {Role::SMT, {"SMT", "SMT"}, true, "851", 380, {248, 7, 11}, {251, 171, 172}, true, true,
     kPartitionsGroup, kFilesGroup | kPartitionsGroup, kFilesGroup | kChecksGroup, kFilesGroup | kChecksGroup, nullptr},
    {Role::Assembly, {"组装线", "Assembly"}, true, "851", 317, {153, 200, 255}, {180, 214, 255}, false, true,
     kChecksGroup | kPartitionsGroup, kAllGroups, kFilesGroup, kFilesGroup, nullptr},
    {Role::Developer, {"研发", "Developer"}, true, "", 319, {251, 162, 49}, {253, 224, 96}, false, false,
     kNoGroup, kNoGroup, kAllGroups, kAllGroups, nullptr},
    {Role::Customer, {"客服", "Customer"}, true, "6180", 318, {132, 192, 47}, {167, 217, 65}, false, false,
     kChecksGroup | kPartitionsGroup, kChecksGroup | kPartitionsGroup, kFilesGroup, kFilesGroup,
     &DownloadOptions::CKeMMC},
    {Role::Administrator, {"管理员", "Administrator"}, false, nullptr, 0, kDefaultBannerLeft, kDefaultBannerRight,
     false, false, kNoGroup, kNoGroup, kNoGroup, kNoGroup, nullptr},
}};

// A number that names no role: no name, the default banner, nothing offered.
inline constexpr RoleEntry kNoRoleEntry{Role{}, {"", ""}, false, nullptr, 0, kDefaultBannerLeft, kDefaultBannerRight,
                                        false, false, kNoGroup, kNoGroup, kNoGroup, kNoGroup, nullptr};

constexpr bool RolesInNumberOrder()
{
    for (size_t i = 0; i < kRoleTable.size(); ++i) {
        if (int32_t(kRoleTable[i].role) != int32_t(i) + 1)
            return false;
    }
    return true;
}
static_assert(RolesInNumberOrder());
// Saving the profile decides every flag of a working role: from its box or by force.
constexpr bool SaveDecidesEveryFlag()
{
    for (const RoleEntry& entry : kRoleTable) {
        if (entry.operatesStation && (entry.readFromPage | entry.forced) != kAllGroups)
            return false;
    }
    return true;
}
static_assert(SaveDecidesEveryFlag());

// The role a stored or published number names, if any.
constexpr std::optional<Role> RoleFromNumber(int32_t number)
{
    if (number < 1 || number > int32_t(kRoleTable.size()))
        return std::nullopt;
    return kRoleTable[size_t(number - 1)].role;
}

constexpr const RoleEntry& RoleEntryFor(std::optional<Role> role)
{
    return role ? kRoleTable[size_t(int32_t(*role) - 1)] : kNoRoleEntry;
}

constexpr const RoleEntry& RoleEntryForNumber(int32_t number)
{
    return RoleEntryFor(RoleFromNumber(number));
}
