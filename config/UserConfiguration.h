#pragma once
#include "common/DownloadOptions.h"
#include "common/RoleTable.h"
#include "config/UserConfig.h"
#include "config/XMLConfig.h"

#include <QString>

#include <optional>

// UserConfig.xml as the program reads and writes it: parsed once by Load, read
// and changed through typed items, written back whole by Save. Reads give nothing
// when the file is not loaded or lacks the item; writes to a file that is not
// loaded change nothing.
class UserConfiguration {
public:
    // The station's own file unless another path is given.
    explicit UserConfiguration(QString path = UserConfigPath());

    // Parses the file; false when it cannot be, with the reason in LoadError.
    bool Load();
    bool IsLoaded() const { return m_loaded; }
    const QString& LoadError() const { return m_loadError; }
    // Writes the file whole or not at all; false with the reason in LastError.
    bool Save();
    // Why the last write or save failed.
    const QString& LastError() const { return m_lastError; }

    // Parses and saves of every user configuration so far, so that a test can
    // see how often one operator action went to the disk.
    static int LoadCount();
    static int SaveCount();

    std::optional<QString> PackagePath() const;
    std::optional<QString> ImagePath() const;
    // LANG as stored: 0 Chinese, 1 English; nothing for any other text.
    std::optional<int32_t> Language() const;
    // The look chosen last: true for the high-contrast look.
    std::optional<bool> HighContrast() const;
    // The line's database server, trimmed.
    std::optional<QString> RecordsUrl() const;

    // The items below exist in every station's file; a file lacking one keeps
    // lacking it (false). The look's item is added when missing.
    bool SetPackagePath(const QString& path);
    bool SetImagePath(const QString& path);
    bool SetLanguage(int32_t language);
    bool SetLastUser(Role role);
    bool SetHighContrast(bool on);

    // Reads the saved profile and hands its three decoded option strings to
    // apply. A failure is shown in a message box with the reader's text; the
    // marker of no saved profile shows nothing and applies nothing.
    ProfileRead ReadProfile(ProfileReader reader, const ProfileApply& apply);
    // Puts the profile, encoded, in place of the saved one, creating LASTSETTING
    // and its three children when missing. Failures to encode, or a file that is
    // not loaded, are shown in a message box. True when every item was written.
    bool StoreProfile(const DownloadOptions& options);

private:
    std::optional<QString> Item(const QString& tag) const;
    bool SetItem(const QString& tag, const QString& value);
    bool Written(bool written, const QString& error);
    ProfileRead DecodeProfile(const ProfileApply& apply, QString& error);

    QString m_path;
    mutable CXMLConfig m_document;
    bool m_loaded = false;
    QString m_loadError;
    QString m_lastError;
};
