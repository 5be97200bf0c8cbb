/*
 * Checks the profile page of the configuration dialog. It covers which check boxes each user role
 * may change, both at open and after SetConfigEnabled switches some of them, and what the page
 * saves and hands to the controller. It also covers how a saved profile is laid onto the boxes by
 * position, and how a marker or a spoiled encoded text leaves every box checked. Each test sets
 * g_nUserRole through m_role, writes the saved profile or leaves it, and then opens the dialog
 * through ConfigDlgFixture. Position i of a Flags list matches the i-th id of AllBoxIds.
 */
#include "common/ProcessGlobals.h"
#include "config/OptionText.h"
#include "config/UserConfig.h"
#include "config/UserConfiguration.h"
#include "download/DownloadController.h"
#include "tests/views/ConfigDlgFixture.h"
#include "views/config/SetProfileDlg.h"
#include "widgets/ListCtrlEx.h"

#include <QCheckBox>
#include <QTest>

#include <algorithm>
#include <optional>

// The profile page: the boxes each role may change, the saved profile shown
// by position, and a profile that cannot be read.
class ProfilePageTest : public ConfigDlgFixture {
    Q_OBJECT

private slots:
    void roleDecidesTheBoxes_data();
    void roleDecidesTheBoxes();
    void savedProfileIsShownByPosition_data();
    void savedProfileIsShownByPosition();
    void noSavedProfileMarkerSetsEveryBox();
    void unreadableProfileKeepsTheRoleDefaults_data();
    void unreadableProfileKeepsTheRoleDefaults();
};

// disabledAtOpen lists the ids the role disables when the dialog opens. switchedByRelay lists the
// ids that SetConfigEnabled(false) disables and SetConfigEnabled(true) enables again. With no
// role, every box stays enabled and unchecked, and the saved profile has every box cleared.
void ProfilePageTest::roleDecidesTheBoxes_data()
{
    QTest::addColumn<int32_t>("role");
    QTest::addColumn<QList<int>>("disabledAtOpen");
    QTest::addColumn<QList<int>>("switchedByRelay");
    // Saved with every box the operator can change cleared.
    QTest::addColumn<Flags>("saved");
    QTest::newRow("SMT") << int32_t(Role::SMT) << QList<int>{1039, 1045, 1047, 1046, 1052}
                         << QList<int>{1039, 1045, 1040, 1041, 1042, 1043} << FlagsOfGroups(kPartitionsGroup);
    QTest::newRow("Assembly") << int32_t(Role::Assembly) << AllBoxIds() << QList<int>{1039, 1045}
                              << FlagsOfGroups(kChecksGroup | kPartitionsGroup);
    QTest::newRow("Developer") << int32_t(Role::Developer) << QList<int>{} << AllBoxIds() << FlagsOfGroups(kNoGroup);
    QTest::newRow("Customer") << int32_t(Role::Customer) << QList<int>{1040, 1041, 1042, 1043, 1047, 1046, 1052}
                              << QList<int>{1039, 1045} << FlagsOfGroups(kChecksGroup | kPartitionsGroup);
    QTest::newRow("no role") << 0 << QList<int>{} << QList<int>{} << FlagsOfGroups(kNoGroup);
}

void ProfilePageTest::roleDecidesTheBoxes()
{
    QFETCH(int32_t, role);
    QFETCH(QList<int>, disabledAtOpen);
    QFETCH(QList<int>, switchedByRelay);
    QFETCH(Flags, saved);
    m_role.emplace(g_nUserRole, role);
    openDialog();
    auto enabledBoxes = [this] {
        QList<int> enabled;
        for (int id : AllBoxIds())
            if (control<QCheckBox>(id)->isEnabled())
                enabled << id;
        return enabled;
    };
    auto allBut = [](const QList<int>& ids) {
        QList<int> rest;
        for (int id : AllBoxIds())
            if (!ids.contains(id))
                rest << id;
        return rest;
    };
    // At open, the enabled boxes are exactly those the role leaves alone, and every box is checked
    // unless there is no role.
    QCOMPARE(enabledBoxes(), allBut(disabledAtOpen));
    for (int id : AllBoxIds())
        QCOMPARE(control<QCheckBox>(id)->isChecked(), role != 0);

    // Disabling the configuration adds the relay's boxes to those the role already had off.
    m_dialog->SetConfigEnabled(false);
    QList<int> disabledByRelay = disabledAtOpen;
    for (int id : switchedByRelay)
        if (!disabledByRelay.contains(id))
            disabledByRelay << id;
    QCOMPARE(enabledBoxes(), allBut(disabledByRelay));

    // Re-enabling turns the relay's boxes back on even where the role had them off at open, as SMT
    // does with 1039 and 1045. Both lists are sorted because the union is built outside id order.
    m_dialog->SetConfigEnabled(true);
    QList<int> enabledAfterRelay = allBut(disabledAtOpen);
    for (int id : switchedByRelay)
        if (!enabledAfterRelay.contains(id))
            enabledAfterRelay << id;
    std::sort(enabledAfterRelay.begin(), enabledAfterRelay.end());
    QList<int> enabledNow = enabledBoxes();
    std::sort(enabledNow.begin(), enabledNow.end());
    QCOMPARE(enabledNow, enabledAfterRelay);

    // Clearing every box that is still enabled leaves checked only the boxes the operator cannot
    // change, which is what saved holds for each row.
    for (int id : enabledBoxes())
        control<QCheckBox>(id)->setChecked(false);
    storePage([this](UserConfiguration& configuration) { m_dialog->ProfilePage()->SaveProfilePage(configuration); });
    std::optional<DownloadOptions> stored;
    // The saved profile is read back through the MainFrame reader. The callback keeps the decoded
    // options and reports whether decoding produced any.
    ReadSavedProfile(UserConfigPath(), ProfileReader::MainFrame, [&stored](const QStringList& strings) {
        stored = OptionsByKey(strings);
        return stored.has_value();
    });
    QVERIFY(stored);
    QCOMPARE(FlagsOf(*stored), saved);
    // After HandOverOptions, the controller must hold the same flags as the saved file.
    m_dialog->ProfilePage()->HandOverOptions();
    QCOMPARE(FlagsOf(controller().options()), saved);
}

// A developer sees the saved flags unchanged. SMT and customer see their disabled boxes set
// whatever was saved, so a customer who saved only DownloadRES sees exactly the developer's
// packageOffImageOn row.
void ProfilePageTest::savedProfileIsShownByPosition_data()
{
    QTest::addColumn<int32_t>("role");
    QTest::addColumn<Flags>("saved");
    QTest::addColumn<Flags>("shown");
    const Flags packageOffImageOn = FlagsOf({.DownloadRES = 1, .CKPhoneName = 1, .CKeMMC = 1, .CKFuse = 1,
                                             .CKInstrument = 1, .DownLK = 1, .DownSystem = 1, .DownUserdata = 1});
    const Flags areasOff = FlagsOf({.DownLoadVKB = 1, .DownloadRES = 1, .CKPhoneName = 1, .CKFuse = 1});
    QTest::newRow("developer, package off, image on") << int32_t(Role::Developer) << packageOffImageOn
                                                      << packageOffImageOn;
    QTest::newRow("developer, areas off") << int32_t(Role::Developer) << areasOff << areasOff;
    QTest::newRow("SMT keeps its disabled boxes set") << int32_t(Role::SMT) << FlagsOfGroups(kNoGroup)
                                                      << FlagsOfGroups(kFilesGroup | kPartitionsGroup);
    QTest::newRow("customer keeps its disabled boxes set") << int32_t(Role::Customer) << FlagsOf({.DownloadRES = 1})
                                                           << packageOffImageOn;
}

void ProfilePageTest::savedProfileIsShownByPosition()
{
    QFETCH(int32_t, role);
    QFETCH(Flags, saved);
    QFETCH(Flags, shown);
    m_role.emplace(g_nUserRole, role);
    writeSavedProfile(saved);
    openDialog();
    Flags checked;
    for (int id : AllBoxIds())
        checked << (control<QCheckBox>(id)->isChecked() ? 1 : 0);
    QCOMPARE(checked, shown);
    // A readable profile raises no message box and does not count as missing.
    QVERIFY(m_messageBoxes.texts().isEmpty());
    QVERIFY(!m_dialog->ProfilePage()->HasNoSavedProfile());
}

void ProfilePageTest::noSavedProfileMarkerSetsEveryBox()
{
    // The marker stands in place of a saved profile. It sets every box, raises no message box, and
    // is reported by HasNoSavedProfile.
    writeConfig(QStringLiteral("xxSKIPTHISTIMExx"));
    openDialog();
    QVERIFY(m_dialog->ProfilePage()->HasNoSavedProfile());
    for (int id : AllBoxIds())
        QVERIFY(control<QCheckBox>(id)->isChecked());
    QVERIFY(m_messageBoxes.texts().isEmpty());
}

void ProfilePageTest::unreadableProfileKeepsTheRoleDefaults_data()
{
    QTest::addColumn<QString>("res");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("subarea");
    QTest::addColumn<QString>("message");
    // The three texts are the encoded option strings of a default DownloadOptions. Prefixing one
    // of them with x spoils only that text, and each position gives its own message.
    const QStringList plain = BuildOptionStrings(DownloadOptions());
    const QString res = *EncodeOptionText(plain[0]);
    const QString check = *EncodeOptionText(plain[1]);
    const QString subarea = *EncodeOptionText(plain[2]);
    QTest::newRow("first text changed") << "x" + res << check << subarea << "Decode usercfg.xml error!";
    QTest::newRow("second text changed") << res << "x" + check << subarea << "Load usercfg.xml error 2:";
    QTest::newRow("third text changed") << res << check << "x" + subarea << "Load usercfg.xml error 3!";
}

void ProfilePageTest::unreadableProfileKeepsTheRoleDefaults()
{
    QFETCH(QString, res);
    QFETCH(QString, check);
    QFETCH(QString, subarea);
    QFETCH(QString, message);
    writeConfig(res, check, subarea);
    openDialog();
    // Exactly one box is shown, with that position's text, and every check box is still checked
    // after the failed read.
    QCOMPARE(m_messageBoxes.texts(), QStringList{message});
    for (int id : AllBoxIds())
        QVERIFY(control<QCheckBox>(id)->isChecked());
}

QTEST_MAIN(ProfilePageTest)
#include "ProfilePageTest.moc"
