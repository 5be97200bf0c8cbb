/*
 * Tests the configuration dialog's Apply on the package field. Apply reads and saves the user
 * configuration file once, hands the chosen package to the download controller and runs its
 * verification behind a busy box. Each test opens the dialog through the fixture before it edits
 * or presses anything. fireVerify drives the engine's verify callbacks from the test, and the
 * recorded message boxes and log rows show the outcome. The cases cover a passing package, a
 * failing package, files refused before the engine is touched, and a path with spaces and Chinese
 * characters.
 */
#include "config/OptionText.h"
#include "config/UserConfig.h"
#include "config/UserConfiguration.h"
#include "download/DownloadController.h"
#include "tests/download/TestEngineProbe.h"
#include "tests/views/ConfigDlgFixture.h"
#include "widgets/ListCtrlEx.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <optional>

// OK: UserConfig.xml read and saved once, then the verification behind the
// busy box, passed, failed or refused.
class ConfigVerificationTest : public ConfigDlgFixture {
    Q_OBJECT

private slots:
    void unreadableUserConfigIsReportedAndTheVerificationStillStarts();
    void okReadsUserConfigOnceAndSavesItOnce();
    void goodPackageVerifiesBehindTheBusyBoxAndClosesTheDialog();
    void failingVerificationReEnablesTheDialog();
    void notAPackageIsRefusedInTheLogAndLeavesTheDialogUsable_data();
    void notAPackageIsRefusedInTheLogAndLeavesTheDialogUsable();
    void packageUnderAPathWithSpacesAndChineseVerifies();
};

void ConfigVerificationTest::unreadableUserConfigIsReportedAndTheVerificationStillStarts()
{
    // The controller learns a package from a config with no GPS path, and that first verify call
    // is answered. Only then is the file removed, so the dialog opens with no readable
    // UserConfig.xml and reports it once.
    m_folder->writeUserConfig(m_package, QString());
    controller().StartSession(0); // the controller now knows a package
    QTRY_COMPARE(engine().calls().count(QStringLiteral("VerifyDataofVKB")), 1);
    engine().fireVerify(0, 3, QStringLiteral("not this time"));
    m_folder->removeUserConfig();

    openDialog();
    QCOMPARE(m_messageBoxes.texts(), QStringList{"Can't load the user configure xml!"});
    m_messageBoxes.clear();
    edit(1020)->setText(m_package);
    // With the file gone, Apply saves nothing and shows two boxes: one naming UserConfig.xml and
    // one about the load error. The verification still starts behind the busy box.
    const int saves = UserConfiguration::SaveCount();
    pressApply();
    QCOMPARE(UserConfiguration::SaveCount(), saves);
    QCOMPARE(m_messageBoxes.texts().size(), 2);
    QVERIFY2(m_messageBoxes.texts()[0].contains(QStringLiteral("UserConfig.xml")), qPrintable(m_messageBoxes.texts()[0]));
    QCOMPARE(m_messageBoxes.texts()[1], QStringLiteral("loading usercfg.xml error!"));
    // Two calls, not one: the first came from StartSession above.
    QTRY_COMPARE(engine().calls().count(QStringLiteral("VerifyDataofVKB")), 2);
    QVERIFY(m_dialog->BusyBox());
}

// Both pages go into one parse of the file and one save, and the session takes
// the package from it without reading the file again.
void ConfigVerificationTest::okReadsUserConfigOnceAndSavesItOnce()
{
    // The old GPS path must come back empty after Apply, so the saved values come from the
    // dialog's pages and not from the old file.
    m_folder->writeUserConfig(QStringLiteral("/old/package.vkb"), QStringLiteral("/old/gps.img"));
    openDialog();
    edit(1020)->setText(m_package);
    // The counters are process-wide, so the test compares differences from a snapshot taken after
    // openDialog. The dialog's own read on opening is not part of the count.
    const int loads = UserConfiguration::LoadCount();
    const int saves = UserConfiguration::SaveCount();
    pressApply();
    QCOMPARE(UserConfiguration::LoadCount() - loads, 1);
    QCOMPARE(UserConfiguration::SaveCount() - saves, 1);
    QCOMPARE(controller().packagePath(), m_package);
    QTRY_COMPARE(engine().calls().count(QStringLiteral("VerifyDataofVKB")), 1);
    QCOMPARE(configValue(QStringLiteral("VKB_PATH")), m_package);
    QCOMPARE(configValue(QStringLiteral("GPS_PATH")), QString());
    // The main-frame profile saved in the same file is parsed back. The lambda keeps what
    // OptionsByKey returns and reports whether it got one. The options must equal those the
    // controller now holds.
    std::optional<DownloadOptions> stored;
    QCOMPARE(ReadSavedProfile(UserConfigPath(), ProfileReader::MainFrame,
                              [&stored](const QStringList& strings) { return bool(stored = OptionsByKey(strings)); }),
             ProfileRead::Applied);
    QVERIFY(*stored == controller().options());
}

void ConfigVerificationTest::goodPackageVerifiesBehindTheBusyBoxAndClosesTheDialog()
{
    openDialog();
    // The path is typed as keystrokes rather than set directly, as an operator would enter it.
    TypeText(edit(1020), m_package);
    pressApply();
    QVERIFY(m_dialog->BusyBox() && m_dialog->BusyBox()->isVisible());
    // The dialog is moved by 40 by 25 pixels, and the busy box must follow it. Their centres may
    // differ by at most 2 pixels of Manhattan distance.
    m_dialog->move(m_dialog->pos() + QPoint(40, 25));
    QTRY_VERIFY((m_dialog->BusyBox()->frameGeometry().center() - m_dialog->frameGeometry().center()).manhattanLength() <= 2);
    // While the package verifies, these buttons are disabled. Both reject and close are ignored,
    // and the main frame has had exactly one SetCommandsEnabled(0).
    QVERIFY(!button(1026)->isEnabled());
    QVERIFY(!button(1027)->isEnabled());
    QVERIFY(!button(1021)->isEnabled() && !button(1023)->isEnabled());
    m_dialog->reject();
    m_dialog->close();
    QVERIFY2(m_dialog->isVisible(), "the operator cannot close the dialog while it verifies");
    QCOMPARE(m_frame->calls(QStringLiteral("SetCommandsEnabled")), QStringList{"SetCommandsEnabled(0)"});

    QTRY_VERIFY(engine().calls().contains(QStringLiteral("VerifyDataofVKB")));
    // Statuses 0 and 1 only add log lines and keep the dialog open. Status 2 below ends the
    // verification.
    engine().fireVerify(0, 0, QStringLiteral("Checking the header"));
    engine().fireVerify(0, 1, QStringLiteral("Header of M18 is good"));
    QTRY_COMPARE(logTexts(), (QStringList{"Checking the header", "Header of M18 is good"}));
    QVERIFY(m_dialog->isVisible());
    // On status 2 the dialog closes itself with a Rejected result. "Verify data file Ok!" becomes
    // the third log row, with image 1, the busy box is gone, the controller is verified and the
    // frame's commands are enabled again.
    engine().fireVerify(0, 2, QStringLiteral("M18"));
    QTRY_VERIFY(!m_dialog->isVisible());
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    QCOMPARE(logTexts().last(), QStringLiteral("Verify data file Ok!"));
    QCOMPARE(log()->GetCellInfo(2, 0).image, 1);
    QVERIFY(!m_dialog->BusyBox());
    QVERIFY(controller().isVerified());
    QCOMPARE(m_frame->calls(QStringLiteral("SetCommandsEnabled")).last(), QStringLiteral("SetCommandsEnabled(1)"));
}

void ConfigVerificationTest::failingVerificationReEnablesTheDialog()
{
    openDialog();
    edit(1020)->setText(m_package);
    pressApply();
    QTRY_VERIFY(engine().calls().contains(QStringLiteral("VerifyDataofVKB")));
    // A first argument of 1 with status 3 leaves only the engine's message in the log, with image
    // 2. The dialog stays open, its buttons work again, and 1027 closes it.
    engine().fireVerify(1, 3, QStringLiteral("The package is damaged"));
    QTRY_COMPARE(logTexts(), QStringList{"The package is damaged"});
    QCOMPARE(log()->GetCellInfo(0, 0).image, 2);
    QVERIFY(m_dialog->isVisible());
    QVERIFY(!m_dialog->BusyBox());
    QVERIFY(button(1026)->isEnabled() && button(1027)->isEnabled() && button(1021)->isEnabled());
    QTest::mouseClick(button(1027), Qt::LeftButton);
    QVERIFY(!m_dialog->isVisible());
}

void ConfigVerificationTest::notAPackageIsRefusedInTheLogAndLeavesTheDialogUsable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    // 4096 bytes of a fixed arithmetic pattern, so every run writes the same file.
    QByteArray noise(4096, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);
    QTest::newRow("random bytes") << "noise.vkb" << noise << "is not a VKB package";
    QTest::newRow("empty file") << "empty.vkb" << QByteArray() << "is not a VKB package";
    QTest::newRow("a directory") << "folder.vkb/" << QByteArray() << "cannot be read";
    QTest::newRow("spaces and Chinese") << "固件 包 /随机 数据.vkb" << noise << "is not a VKB package";
    QTest::newRow("missing file") << "gone.vkb" << QByteArray("<none>") << "does not exist";
}

void ConfigVerificationTest::notAPackageIsRefusedInTheLogAndLeavesTheDialogUsable()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    const QString path = m_folder->path() + name;
    // The parent folder is made first so the row with a subfolder can write its file.
    QDir().mkpath(QFileInfo(path).path());
    if (name.endsWith(u'/')) {
        QVERIFY(QDir().mkpath(path));
    } else if (content != "<none>") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // The directory is typed without its trailing slash, and the log line must quote the path
    // exactly as typed.
    const QString chosen = name.endsWith(u'/') ? path.chopped(1) : path;
    openDialog();
    TypeText(edit(1020), chosen);
    pressApply();
    // The refusal is immediate and needs no waiting. There is one log line with image 2, no busy
    // box, no SetCommandsEnabled call, and the engine is never loaded.
    QCOMPARE(logTexts().size(), 1);
    QVERIFY2(logTexts()[0].contains(reason) && logTexts()[0].contains(chosen), qPrintable(logTexts()[0]));
    QCOMPARE(log()->GetCellInfo(0, 0).image, 2);
    QVERIFY(!m_dialog->BusyBox());
    QVERIFY(button(1026)->isEnabled() && button(1027)->isEnabled() && button(1021)->isEnabled());
    QVERIFY(m_frame->calls(QStringLiteral("SetCommandsEnabled")).isEmpty());
    QVERIFY(!engine().isLoaded());

    // The operator picks a real package and goes on.
    edit(1020)->setText(m_package);
    // The same dialog then accepts a real package, so the refusal left nothing behind that blocks
    // the next Apply.
    pressApply();
    QTRY_VERIFY(engine().calls().contains(QStringLiteral("VerifyDataofVKB")));
    engine().fireVerify(0, 2, QStringLiteral("M18"));
    QTRY_VERIFY(!m_dialog->isVisible());
}

void ConfigVerificationTest::packageUnderAPathWithSpacesAndChineseVerifies()
{
    // The package name has spaces and Chinese characters in both the folder and the file.
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("固件 包")));
    const QString package = m_folder->writePackage(QStringLiteral("固件 包/手机 M18.vkb"), "M18");
    openDialog();
    TypeText(edit(1020), package);
    pressApply();
    QCOMPARE(configValue(QStringLiteral("VKB_PATH")), package);
    QTRY_VERIFY(engine().calls().contains(QStringLiteral("VerifyDataofVKB")));
    // The engine records the parameters of its calls. The last package path arrives as UTF-16 and,
    // once converted, must equal the typed path character for character.
    const QList<TestEngineParamsSeen> seen = engine().paramsSeen();
    QVERIFY(!seen.isEmpty());
    QCOMPARE(QString::fromUtf16(seen.last().packagePath), package);
    engine().fireVerify(0, 2, QStringLiteral("M18"));
    QTRY_VERIFY(!m_dialog->isVisible());
}

QTEST_MAIN(ConfigVerificationTest)
#include "ConfigVerificationTest.moc"
