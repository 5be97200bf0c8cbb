#pragma once
#include "common/DownloadOptions.h"

#include <array>
#include <string_view>

// The profile keeps the nine options in three option strings, one per group.
enum class DownloadOptionGroup { Files, Checks, Partitions };

struct DownloadOptionEntry {
    int32_t DownloadOptions::*member;
    // As the profile spells it: "DownLoadVKB" with a capital L, "DownloadRES" with a small one.
    std::u16string_view key;
    DownloadOptionGroup group;
    // Its place in its group's option string; the partitions are stored in another
    // order than the options keep them.
    int placeInString;
};

// The nine options in their own order, the one the engine's block keeps too. The
// profile, the profile page, Start's rules by role and the engine block all read
// the options through this table.
inline constexpr std::array<DownloadOptionEntry, 9> kDownloadOptionTable{{
    {&DownloadOptions::DownLoadVKB, u"DownLoadVKB", DownloadOptionGroup::Files, 0},
    {&DownloadOptions::DownloadRES, u"DownloadRES", DownloadOptionGroup::Files, 1},
    {&DownloadOptions::CKPhoneName, u"CKPhoneName", DownloadOptionGroup::Checks, 0},
    {&DownloadOptions::CKeMMC, u"CKeMMC", DownloadOptionGroup::Checks, 1},
    {&DownloadOptions::CKFuse, u"CKFuse", DownloadOptionGroup::Checks, 2},
    {&DownloadOptions::CKInstrument, u"CKInstrument", DownloadOptionGroup::Checks, 3},
    {&DownloadOptions::DownLK, u"DownLK", DownloadOptionGroup::Partitions, 2},
    {&DownloadOptions::DownSystem, u"DownSystem", DownloadOptionGroup::Partitions, 0},
    {&DownloadOptions::DownUserdata, u"DownUserdata", DownloadOptionGroup::Partitions, 1},
}};

static_assert(sizeof(DownloadOptions) == kDownloadOptionTable.size() * sizeof(int32_t));
