/*
 * Builds and tears down the configuration dialog's test state and gives tests ways to type into
 * it, read it and write its settings. init lays out the session folder and UserConfig.xml before
 * the download core is made, then attaches the journalling windows and sets the overrides; cleanup
 * takes them down in a set order. Saved profiles are written into the settings file as the three
 * encoded option strings and read back through CXMLConfig.
 */
#include "tests/views/ConfigDlgFixture.h"

#include "common/ProcessGlobals.h"
#include "config/OptionText.h"
#include "config/UserConfig.h"
#include "config/UserConfiguration.h"
#include "config/XMLConfig.h"
#include "download/DownloadController.h"
#include "views/config/SetProfileDlg.h"

#include <QFile>
#include <QTest>

Flags FlagsOf(const DownloadOptions& o)
{
    // The order here fixes what each index of Flags means; OptionsOf reads the same nine positions
    // back in DownloadOptions' member order.
    return {o.DownLoadVKB, o.DownloadRES, o.CKPhoneName, o.CKeMMC, o.CKFuse, o.CKInstrument, o.DownLK, o.DownSystem,
            o.DownUserdata};
}

Flags FlagsOfGroups(OptionGroupSet groups)
{
    DownloadOptions options{};
    // Starts from all-clear options, so only the flags of the given groups end up set.
    SetOptionGroups(options, groups);
    return FlagsOf(options);
}

namespace {

DownloadOptions OptionsOf(const Flags& f)
{
    return {f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8]};
}

} // namespace

QList<int> AllBoxIds()
{
    return {CSetProfileDlg::kBoxIds.begin(), CSetProfileDlg::kBoxIds.end()};
}

void TypeText(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        // An ASCII character goes through keyClick as a key; any other character, such as a
        // Chinese one, is sent as text on an unknown key.
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void ConfigDlgFixture::init()
{
    m_folder = std::make_unique<SessionFolder>();
    QVERIFY(m_folder->copyResourceLibrary());
    m_package = m_folder->writePackage(QStringLiteral("M18.vkb"), "M18");
    writeConfig(QStringLiteral("SKIPTHISTIME"));
    m_core.emplace();
    m_frame = std::make_unique<RecordingWindows>(&controller());
    controller().AttachMainFrame(m_frame.get());
    m_messageBoxes.clear();
    m_version.emplace(SoftwareVersionSlot(), QString());
    m_role.emplace(g_nUserRole, int32_t(Role::Developer));
    m_language.emplace(g_nLanguage, kEnglish);
}

void ConfigDlgFixture::cleanup()
{
    // The engine is let go while the core still exists; the dialog goes before the core it was
    // built on, and the windows only after the core whose controller was given a pointer to them.
    engine().letGo();
    m_dialog.reset();
    m_core.reset();
    m_version.reset();
    m_frame.reset();
    m_role.reset();
    m_language.reset();
    m_folder.reset();
}

CConfigDlg& ConfigDlgFixture::openDialog()
{
    // Each call replaces any earlier dialog; open returns at once, so the test waits for the
    // window to be exposed, stops the whole run if it never is, and runs pending events before
    // handing the dialog over.
    m_dialog = std::make_unique<CConfigDlg>(controller());
    m_dialog->open();
    if (!QTest::qWaitForWindowExposed(m_dialog.get()))
        qFatal("the configuration dialog did not show");
    QCoreApplication::processEvents();
    return *m_dialog;
}

// A settings file with no paths and the profile's three texts as given.
void ConfigDlgFixture::writeConfig(const QString& res, const QString& check, const QString& subarea)
{
    // A file with empty paths is written first, then the LASTSETTING block replaces the closing
    // CONFIG tag and closes the file itself, so the block becomes its last child.
    m_folder->writeUserConfig(QString(), QString());
    QFile file(UserConfigPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString xml = QString::fromUtf8(file.readAll());
    file.close();
    const QString setting = QStringLiteral("  <LASTSETTING CFGVERSION=\"V1.0\">\n"
                                           "    <DOWNLOAD_RES>%1</DOWNLOAD_RES>\n"
                                           "    <DOWNLOAD_CHECK>%2</DOWNLOAD_CHECK>\n"
                                           "    <DOWNLOAD_SUBAREA>%3</DOWNLOAD_SUBAREA>\n"
                                           "  </LASTSETTING>\n</CONFIG>")
                                .arg(res, check, subarea);
    xml.replace(QStringLiteral("</CONFIG>"), setting);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(xml.toUtf8());
}

void ConfigDlgFixture::writeSavedProfile(const Flags& flags)
{
    const QStringList plain = BuildOptionStrings(OptionsOf(flags));
    // Each EncodeOptionText result is dereferenced, so encoding must succeed for all three
    // strings.
    writeConfig(*EncodeOptionText(plain[0]), *EncodeOptionText(plain[1]), *EncodeOptionText(plain[2]));
}

QString ConfigDlgFixture::configValue(const QString& tag) const
{
    CXMLConfig config;
    QString error;
    // A file that cannot be loaded reads as "<unreadable>".
    QString value = QStringLiteral("<unreadable>");
    if (config.LoadFile(UserConfigPath(), error))
        config.GetItemValue(tag, value, error);
    config.CloseFile();
    return value;
}

QStringList ConfigDlgFixture::logTexts() const
{
    QStringList texts;
    for (int row = 0; row < log()->rowCount(); ++row)
        texts << log()->GetItemText(row, 0);
    return texts;
}

void ConfigDlgFixture::pressApply()
{
    // Fails the test when Apply is disabled instead of clicking a button that does nothing.
    QVERIFY(button(1026)->isEnabled());
    QTest::mouseClick(button(1026), Qt::LeftButton);
}

// Stores one page into UserConfig.xml as OK does.
void ConfigDlgFixture::storePage(const std::function<void(UserConfiguration&)>& store)
{
    // Fails the test if loading or saving fails; the caller changes only what its page holds.
    UserConfiguration configuration;
    QVERIFY(configuration.Load());
    store(configuration);
    QVERIFY(configuration.Save());
}
