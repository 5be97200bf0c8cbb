/*
 * Checks how start options come from a saved profile and a role. ForRole forces each role's option
 * groups over the profile, or refuses a role that cannot work; Read takes a loaded user
 * configuration, reports how the read went and gives options only when a profile was applied.
 * Profiles are saved into a copy of the shipped settings file in a temporary folder, and message
 * boxes shown while reading are recorded and compared.
 */
#include "common/DownloadOptionTable.h"
#include "common/RoleTable.h"
#include "config/UserConfiguration.h"
#include "download/StartOptions.h"
#include "tests/download/EveryOption.h"
#include "tests/support/MessageBoxRecorder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

Q_DECLARE_METATYPE(DownloadOptions)
Q_DECLARE_METATYPE(std::optional<Role>)
Q_DECLARE_METATYPE(ProfileRead)

namespace {

// Every other option of the table chosen, starting with the first.
DownloadOptions EveryOtherOption()
{
    DownloadOptions options;
    for (size_t i = 0; i < kDownloadOptionTable.size(); i += 2)
        options.*kDownloadOptionTable[i].member = 1;
    return options;
}

// The saved profile with the forced groups' options set, option by option.
DownloadOptions WithGroupsSet(const DownloadOptions& saved, OptionGroupSet forced)
{
    DownloadOptions expected = saved;
    for (const DownloadOptionEntry& entry : kDownloadOptionTable) {
        // A forced option becomes 1 whatever was saved; options outside the forced groups keep
        // their saved value.
        if (HoldsGroup(forced, entry.group))
            expected.*entry.member = 1;
    }
    return expected;
}

QString OptionNamesSet(const DownloadOptions& options)
{
    QStringList names;
    for (const DownloadOptionEntry& entry : kDownloadOptionTable) {
        // Options are compared as the table keys set, joined with spaces, so a failure shows
        // names.
        if (options.*entry.member)
            names << QString::fromUtf16(entry.key.data(), qsizetype(entry.key.size()));
    }
    return names.join(u' ');
}

} // namespace

class StartOptionsTest : public QObject {
    Q_OBJECT

private slots:
    void roleForcesItsGroupsOnTheSavedProfile_data();
    void roleForcesItsGroupsOnTheSavedProfile();
    void noWorkingRoleStartsNothing_data();
    void noWorkingRoleStartsNothing();
    void readTakesTheSavedProfileByKey_data();
    void readTakesTheSavedProfileByKey();
    void readWithoutAUsableProfileGivesNoOptions_data();
    void readWithoutAUsableProfileGivesNoOptions();

private:
    QString configPath() const { return m_dir.filePath(QStringLiteral("UserConfig.xml")); }
    void placeShippedFile();
    StartOptions readSaved(const DownloadOptions& saved, std::optional<Role> role);

    QTemporaryDir m_dir;
    MessageBoxRecorder m_messages;
};

void StartOptionsTest::placeShippedFile()
{
    // QFile::copy does not overwrite, so any earlier copy is removed first.
    QFile::remove(configPath());
    QVERIFY(QFile::copy(QStringLiteral(ZARV_SOURCE_DIR "config/UserConfig/UserConfig.xml"), configPath()));
    // Owner read and write are set so SaveProfile can change the copy whatever permissions it was
    // copied with.
    QVERIFY(QFile::setPermissions(configPath(), QFile::ReadOwner | QFile::WriteOwner));
}

// Start's reading of a file where the profile was saved; the messages are those of the reading.
StartOptions StartOptionsTest::readSaved(const DownloadOptions& saved, std::optional<Role> role)
{
    placeShippedFile();
    if (!SaveProfile(configPath(), saved))
        qFatal("the profile could not be saved for the test");
    // Messages from saving are dropped, leaving only those of Load and Read.
    m_messages.clear();
    UserConfiguration configuration(configPath());
    if (!configuration.Load())
        qFatal("the saved file could not be loaded");
    return StartOptions::Read(configuration, role);
}

void StartOptionsTest::roleForcesItsGroupsOnTheSavedProfile_data()
{
    QTest::addColumn<Role>("role");
    QTest::addColumn<OptionGroupSet>("forced");
    QTest::newRow("SMT writes every partition") << Role::SMT << kPartitionsGroup;
    QTest::newRow("Assembly checks and writes all") << Role::Assembly << (kChecksGroup | kPartitionsGroup);
    QTest::newRow("Developer keeps the profile") << Role::Developer << kNoGroup;
    QTest::newRow("Customer checks and writes all") << Role::Customer << (kChecksGroup | kPartitionsGroup);
}

void StartOptionsTest::roleForcesItsGroupsOnTheSavedProfile()
{
    QFETCH(Role, role);
    QFETCH(OptionGroupSet, forced);
    // Each role runs over no options, every other option and every option, so forcing is seen both
    // setting unset options and keeping set ones.
    for (const DownloadOptions& saved : {DownloadOptions(), EveryOtherOption(), kEveryOption}) {
        const std::optional<DownloadOptions> options = StartOptions::ForRole(saved, role);
        QVERIFY(options);
        QCOMPARE(OptionNamesSet(*options), OptionNamesSet(WithGroupsSet(saved, forced)));
    }
}

void StartOptionsTest::noWorkingRoleStartsNothing_data()
{
    QTest::addColumn<std::optional<Role>>("role");
    QTest::newRow("no role") << std::optional<Role>();
    QTest::newRow("Administrator, known by name only") << std::optional<Role>(Role::Administrator);
    QTest::newRow("number 0") << RoleFromNumber(0);
    QTest::newRow("number 6") << RoleFromNumber(6);
}

void StartOptionsTest::noWorkingRoleStartsNothing()
{
    QFETCH(std::optional<Role>, role);
    QCOMPARE(StartOptions::ForRole(kEveryOption, role), std::nullopt);

    const StartOptions start = readSaved(kEveryOption, role);
    // Read with such a role reports Step4Failed, gives no options and shows one message box.
    QCOMPARE(start.outcome, ProfileRead::Step4Failed);
    QCOMPARE(start.options, std::nullopt);
    QCOMPARE(m_messages.texts(), QStringList{"MainFrame load usercfg.xml error 4!"});
}

void StartOptionsTest::readTakesTheSavedProfileByKey_data()
{
    QTest::addColumn<Role>("role");
    QTest::addColumn<DownloadOptions>("saved");
    QTest::newRow("Developer, every other option") << Role::Developer << EveryOtherOption();
    QTest::newRow("Developer, none") << Role::Developer << DownloadOptions();
    QTest::newRow("SMT, none") << Role::SMT << DownloadOptions();
    QTest::newRow("Customer, every other option") << Role::Customer << EveryOtherOption();
}

void StartOptionsTest::readTakesTheSavedProfileByKey()
{
    QFETCH(Role, role);
    QFETCH(DownloadOptions, saved);
    const StartOptions start = readSaved(saved, role);
    QCOMPARE(start.outcome, ProfileRead::Applied);
    QVERIFY(start.options);
    // Read must agree with ForRole on the same profile and role, and show nothing.
    QCOMPARE(OptionNamesSet(*start.options), OptionNamesSet(*StartOptions::ForRole(saved, role)));
    QVERIFY(m_messages.texts().isEmpty());
}

void StartOptionsTest::readWithoutAUsableProfileGivesNoOptions_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<ProfileRead>("outcome");
    QTest::addColumn<int>("messages");
    // The shipped file holds no saved profile, so it loads and Read reports NoSavedProfile
    // silently; a missing file fails to load, and Read reports LoadFailed with one message.
    QTest::newRow("no profile saved yet") << true << ProfileRead::NoSavedProfile << 0;
    QTest::newRow("no settings file") << false << ProfileRead::LoadFailed << 1;
}

void StartOptionsTest::readWithoutAUsableProfileGivesNoOptions()
{
    QFETCH(bool, fileExists);
    QFETCH(ProfileRead, outcome);
    QFETCH(int, messages);
    placeShippedFile();
    if (!fileExists)
        QVERIFY(QFile::remove(configPath()));
    m_messages.clear();
    UserConfiguration configuration(configPath());
    QCOMPARE(configuration.Load(), fileExists);
    const StartOptions start = StartOptions::Read(configuration, Role::Developer);
    QCOMPARE(start.outcome, outcome);
    QCOMPARE(start.options, std::nullopt);
    QCOMPARE(m_messages.texts().size(), messages);
}

QTEST_GUILESS_MAIN(StartOptionsTest)
#include "StartOptionsTest.moc"
