/*
 * Converts the nine download options to and from the profile's three option strings, and loads or
 * saves them through UserConfiguration. At static initialisation the option table is regrouped
 * into per-string key lists, ordered by each key's place in its string. Building writes key.TRUE#
 * or key.FALSE# for each key in that order. Reading matches each key either by name anywhere in
 * its string or by its position between the '#' separators.
 */
#include "config/UserConfig.h"

#include "common/DownloadOptionTable.h"
#include "config/UserConfiguration.h"
#include "platform/ProgramDirectory.h"

#include <array>

namespace {

// Pairs an option's member pointer with its profile key, converted to a QString.
struct ProfileFlag {
    int32_t DownloadOptions::*member;
    QString key;
};

// The keys of each option string (files, checks, partitions) in their stored order.
std::array<QList<ProfileFlag>, 3> OptionStringKeys()
{
    std::array<QList<ProfileFlag>, 3> optionStrings;
    for (const DownloadOptionEntry& entry : kDownloadOptionTable) {
        QList<ProfileFlag>& flags = optionStrings[size_t(entry.group)];
        // Grows the list so a place can be filled out of table order: DownLK (place 2) arrives
        // before DownSystem (place 0).
        if (flags.size() <= entry.placeInString)
            flags.resize(entry.placeInString + 1);
        flags[entry.placeInString] = {entry.member, QString::fromUtf16(entry.key.data(), qsizetype(entry.key.size()))};
    }
    return optionStrings;
}

// Built once, before main, and read by every function below.
const std::array<QList<ProfileFlag>, 3> kOptionStrings = OptionStringKeys();

// The piece of an option string that belongs to its k-th key; the last key takes
// everything after the "#" before it.
QString PieceOf(const QString& optionString, int k, int keyCount)
{
    const QChar separator = QLatin1Char('#');
    // For "A.TRUE#B.FALSE#" with two keys, k=0 gives "A.TRUE" and k=1 gives "B.FALSE#", the whole
    // remainder.
    return k < keyCount - 1 ? optionString.section(separator, k, k) : optionString.section(separator, k);
}

template<typename FlagTest>
std::optional<DownloadOptions> ReadFlags(const QStringList& optionStrings, FlagTest isSet)
{
    // Exactly three strings are required; any other count yields nothing.
    if (optionStrings.size() != int(kOptionStrings.size()))
        return std::nullopt;
    DownloadOptions options;
    for (int s = 0; s < optionStrings.size(); ++s) {
        const QList<ProfileFlag>& flags = kOptionStrings[s];
        for (int k = 0; k < flags.size(); ++k)
            options.*flags[k].member = isSet(optionStrings[s], flags[k].key, k, int(flags.size())) ? 1 : 0;
    }
    return options;
}

} // namespace

QString UserConfigPath()
{
    return Platform::programDirectory() + QStringLiteral("UserConfig/UserConfig.xml");
}

QStringList BuildOptionStrings(const DownloadOptions& options)
{
    QStringList optionStrings;
    for (const QList<ProfileFlag>& flags : kOptionStrings) {
        QString optionString;
        for (const ProfileFlag& flag : flags)
            optionString += flag.key + (options.*flag.member ? QStringLiteral(".TRUE#") : QStringLiteral(".FALSE#"));
        optionStrings.append(optionString);
    }
    return optionStrings;
}

std::optional<DownloadOptions> OptionsByKey(const QStringList& optionStrings)
{
    return ReadFlags(optionStrings, [](const QString& optionString, const QString& key, int, int) {
        // A substring search, so key order does not matter and a missing key reads as 0.
        return optionString.contains(key + QStringLiteral(".TRUE"));
    });
}

std::optional<DownloadOptions> OptionsByPosition(const QStringList& optionStrings)
{
    return ReadFlags(optionStrings, [](const QString& optionString, const QString&, int k, int keyCount) {
        // Ignores the key names; any piece containing "TRUE" counts as set.
        return PieceOf(optionString, k, keyCount).contains(QStringLiteral("TRUE"));
    });
}

ProfileRead ReadSavedProfile(const QString& path, ProfileReader reader, const ProfileApply& apply)
{
    UserConfiguration configuration(path);
    configuration.Load();
    return configuration.ReadProfile(reader, apply);
}

// Saved even when an item could not be written, so that what was written stays.
bool SaveProfile(const QString& path, const DownloadOptions& options)
{
    UserConfiguration configuration(path);
    configuration.Load();
    // Returns true only when both the store and the file save succeed.
    const bool stored = configuration.StoreProfile(options);
    return configuration.Save() && stored;
}
