/*
 * Qt Test cases drive the download configuration dialog through its child controls, found by the
 * object name id<N>. They check its texts in both languages, when Apply is enabled, what its two
 * pages write to the user settings file, how the user role and a saved profile set the nine option
 * boxes, and how package verification runs behind a busy box. init gives each test a fresh session
 * folder holding a package and a settings file, plus a recording main frame and overrides for
 * role, language and version. Tests open the dialog through openDialog and inject verification
 * outcomes through the engine probe; cleanup tears everything down in dependency order.
 */
#include "app/WidgetDesktopService.h"
#include "common/ProcessGlobals.h"
#include "config/OptionText.h"
#include "config/ProductCatalogue.h"
#include "config/UserConfig.h"
#include "config/UserConfiguration.h"
#include "config/XMLConfig.h"
#include "download/DownloadController.h"
#include "platform/ScopedOverride.h"
#include "tests/app/AppImages.h"
#include "tests/support/RecordingWindows.h"
#include "tests/download/SessionFolder.h"
#include "tests/download/TestEngineProbe.h"
#include "tests/support/MessageBoxRecorder.h"
#include "views/config/ConfigDlg.h"
#include "views/config/SelDownFileDlg.h"
#include "views/config/SetProfileDlg.h"
#include "widgets/ColorStaticST.h"
#include "widgets/ListCtrlEx.h"
#include "widgets/tabctrl/TabCtrl.h"
#include "widgets/tabctrl/TabItem.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

using ListCtrlEx::CListCtrlEx;

namespace {

using Flags = QList<int>;

// Lists the nine option flags in a fixed order, the same order the test data and AllBoxIds use, so
// a Flags literal reads box by box.
Flags FlagsOf(const DownloadOptions& o)
{
    return {o.DownLoadVKB, o.DownloadRES, o.CKPhoneName, o.CKeMMC, o.CKFuse, o.CKInstrument, o.DownLK, o.DownSystem,
            o.DownUserdata};
}

DownloadOptions OptionsOf(const Flags& f)
{
    // Inverse of FlagsOf. The list needs at least nine entries, since indexes 0 to 8 are read
    // unchecked by this code.
    return {f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8]};
}

// The boxes' ids as a list, in the order of the nine flags.
QList<int> AllBoxIds()
{
    // Copies the dialog's box id table, so every loop over the boxes walks them in flag order.
    return {CSetProfileDlg::kBoxIds.begin(), CSetProfileDlg::kBoxIds.end()};
}

// Types the text key by key, as the operator would; keys beyond ASCII carry their text.
void TypeText(QWidget* widget, const QString& text)
{
    // Keys up to 0x7F go through keyClick as plain characters. Anything else, such as the Chinese
    // in paths, is sent as a Key_unknown event that carries only its text, so the edit still
    // receives the character.
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace

// Test class; each private slot is one Qt Test case, and each *_data slot supplies rows to the
// case of the same name.
class ConfigDlgTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsItsTextsInTheLanguage_data();
    void showsItsTextsInTheLanguage();
    void okIsDisabledUntilAPathIsTyped();
    void theFilePageSaysWhetherItsPathsAreUsable_data();
    void theFilePageSaysWhetherItsPathsAreUsable();
    void browsingFillsTheEditAndCancellingKeepsIt_data();
    void browsingFillsTheEditAndCancellingKeepsIt();
    void aBlankPathDisablesOk_data();
    void aBlankPathDisablesOk();
    void applyingOnlyAPackageStoresAnEmptyImage();
    void applyingBothReportsBothToTheWindows();
    void logRowsShowThePictureOfTheirKind_data();
    void logRowsShowThePictureOfTheirKind();
    void roleDecidesTheBoxes_data();
    void roleDecidesTheBoxes();
    void savedProfileIsShownByPosition_data();
    void savedProfileIsShownByPosition();
    void noSavedProfileMarkerSetsEveryBox();
    void unreadableProfileKeepsTheRoleDefaults_data();
    void unreadableProfileKeepsTheRoleDefaults();
    void missingCatalogueLeavesTheBannerWithoutVersion();
    void unreadableUserConfigIsReportedAndTheVerificationStillStarts();
    void okReadsUserConfigOnceAndSavesItOnce();
    void goodPackageVerifiesBehindTheBusyBoxAndClosesTheDialog();
    void failingVerificationReEnablesTheDialog();
    void notAPackageIsRefusedInTheLogAndLeavesTheDialogUsable_data();
    void notAPackageIsRefusedInTheLogAndLeavesTheDialogUsable();
    void packageUnderAPathWithSpacesAndChineseVerifies();
    void cannotBeMadeSmallerThan600By480();
    void keepsItsLayoutWhenResized();
    void screenshotsOfBothPages_data();
    void screenshotsOfBothPages();

private:
    CConfigDlg& openDialog();
    void writeConfig(const QString& res, const QString& check = QString(), const QString& subarea = QString());
    void writeSavedProfile(const Flags& flags);
    QString configValue(const QString& tag) const;
    template <typename Widget>
    Widget* control(int id) const;
    QLineEdit* edit(int id) const { return control<QLineEdit>(id); }
    QPushButton* button(int id) const { return control<QPushButton>(id); }
    CListCtrlEx* log() const { return control<CListCtrlEx>(1024); }
    QStringList logTexts() const;
    void pressApply();
    void storePage(const std::function<void(UserConfiguration&)>& store);
    TestEngineProbe engine() const { return TestEngineProbe(m_folder->enginePath()); }

    // Temporary folder holding the resource library, the package, UserConfig.xml and the engine
    // path; it must outlive everything that reads from it.
    std::unique_ptr<SessionFolder> m_folder;
    // Journals everything the controller tells the windows other than the dialog.
    std::unique_ptr<RecordingWindows> m_frame;
    // Created by openDialog and destroyed in cleanup, before the engine is released.
    std::unique_ptr<CConfigDlg> m_dialog;
    // Path of the valid M18 package written by init; tests that need a good package type or set
    // this.
    QString m_package;
    // Collects the texts of message boxes raised during a test; init clears it, and tests compare
    // it to the messages they expect.
    MessageBoxRecorder m_messageBoxes;
    WidgetDesktopService m_desktop;
    // Each override lives in a std::optional, so a test can emplace a new value (which first
    // destroys init's override) and cleanup can end each one explicitly, in order.
    std::optional<ScopedOverride<IMainFrame*>> m_registration;
    std::optional<ScopedOverride<QString>> m_version;
    std::optional<ScopedOverride<int32_t>> m_role;
    std::optional<ScopedOverride<int32_t>> m_language;
};

void ConfigDlgTest::init()
{
    // Each test starts from a new folder, so files written by one test never leak into the next.
    m_folder = std::make_unique<SessionFolder>();
    // Without the resource library the dialog cannot load its texts or catalogue, so setup stops
    // here if the copy fails.
    QVERIFY(m_folder->copyResourceLibrary());
    m_package = m_folder->writePackage(QStringLiteral("M18.vkb"), "M18");
    // Writes a settings file whose profile holds only this res text, with empty check and subarea
    // texts.
    writeConfig(QStringLiteral("SKIPTHISTIME"));
    m_frame = std::make_unique<RecordingWindows>();
    // Registers the recording frame as the controller's main frame, so everything the controller
    // sends to the windows lands in the journal.
    m_registration.emplace(DownloadController::mainFrameSlot(), m_frame.get());
    m_messageBoxes.clear();
    // Starts with an empty software version; showsItsTextsInTheLanguage relies on this to see that
    // opening the dialog sets it.
    m_version.emplace(SoftwareVersionSlot(), QString());
    // Default role 3, the Developer row in roleDecidesTheBoxes_data, with every box enabled;
    // default language 1 is English.
    m_role.emplace(g_nUserRole, 3);
    m_language.emplace(g_nLanguage, 1);
}

void ConfigDlgTest::cleanup()
{
    // Releases the engine probe's hold first, so the dialog and controller can be destroyed
    // without waiting on a pending verification.
    engine().letGo();
    m_dialog.reset();
    // The dialog is gone before the engine is released, so no dialog slot can receive a late
    // engine callback.
    DownloadController::ReleaseEngine();
    // The frame slot still points at m_frame, so it is cleared before the RecordingWindows object
    // is freed.
    m_registration.reset();
    m_version.reset();
    m_frame.reset();
    m_role.reset();
    m_language.reset();
    // Destroyed last, because the engine path and the settings file it holds are used by
    // everything above.
    m_folder.reset();
}

CConfigDlg& ConfigDlgTest::openDialog()
{
    m_dialog = std::make_unique<CConfigDlg>();
    // QDialog::open shows the dialog window-modally and returns at once, so the test keeps running
    // while the dialog is up.
    m_dialog->open();
    // qFatal aborts the whole test run; no case can go on without a visible dialog.
    if (!QTest::qWaitForWindowExposed(m_dialog.get()))
        qFatal("the configuration dialog did not show");
    // Runs the events queued while showing, such as the first layout and the initial page loads,
    // before a test inspects controls.
    QCoreApplication::processEvents();
    return *m_dialog;
}

// A settings file with no paths and the profile's three texts as given.
void ConfigDlgTest::writeConfig(const QString& res, const QString& check, const QString& subarea)
{
    // Starts from the helper's settings file with empty package and image paths, then splices in
    // the LASTSETTING block.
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
    // Every closing CONFIG tag is replaced by the block followed by a new closing tag. With one
    // such tag in the file, the profile ends up as the last child of CONFIG.
    xml.replace(QStringLiteral("</CONFIG>"), setting);
    // Reopening with Truncate drops the old content. The QFile closes when it goes out of scope,
    // which flushes the write before the helper returns.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(xml.toUtf8());
}

void ConfigDlgTest::writeSavedProfile(const Flags& flags)
{
    // Turns the flags into their three plain option strings, in res, check, subarea order. Each is
    // then encoded the way the profile stores it, and written into the matching tag.
    const QStringList plain = BuildOptionStrings(OptionsOf(flags));
    writeConfig(*EncodeOptionText(plain[0]), *EncodeOptionText(plain[1]), *EncodeOptionText(plain[2]));
}

QString ConfigDlgTest::configValue(const QString& tag) const
{
    CXMLConfig config;
    QString error;
    // The placeholder is returned when the file cannot be loaded. A broken file then fails a
    // comparison with an empty path, instead of passing it.
    QString value = QStringLiteral("<unreadable>");
    if (config.LoadFile(UserConfigPath(), error))
        config.GetItemValue(tag, value, error);
    config.CloseFile();
    return value;
}

template <typename Widget>
Widget* ConfigDlgTest::control(int id) const
{
    // Controls are looked up by the object name id<N>, for example id1026 for the Apply button,
    // and must also be of the requested widget type.
    auto* widget = m_dialog->findChild<Widget*>(QStringLiteral("id%1").arg(id));
    if (!widget)
        qFatal("no control %d", id);
    return widget;
}

QStringList ConfigDlgTest::logTexts() const
{
    QStringList texts;
    // Reads column 0 of every log row, top to bottom, in the order the messages were added.
    for (int row = 0; row < log()->rowCount(); ++row)
        texts << log()->GetItemText(row, 0);
    return texts;
}

void ConfigDlgTest::pressApply()
{
    // A click on a disabled button is dropped without error, so the check makes a disabled Apply
    // fail here rather than further on.
    QVERIFY(button(1026)->isEnabled());
    QTest::mouseClick(button(1026), Qt::LeftButton);
}

// Stores one page into UserConfig.xml as OK does.
void ConfigDlgTest::storePage(const std::function<void(UserConfiguration&)>& store)
{
    UserConfiguration configuration;
    // Load, store, then Save: the page writes into the same in-memory configuration that is saved,
    // so values it does not touch survive.
    QVERIFY(configuration.Load());
    store(configuration);
    QVERIFY(configuration.Save());
}

void ConfigDlgTest::showsItsTextsInTheLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("texts");
    // Title, tabs, buttons, labels, log header, groups, boxes, notes.
    QTest::newRow("english") << 1
        << QStringList{"Download Configuration", "Set Download Files", "Download setting", "Apply", "Cancel",
               "Please select VKB file:", "Please select PreResource file:", "Verify Download Files Log",
               "Configure download files", "Configure control features", "Configure download areas",
               "Download VKB File", "Download RES image", "Check device name", "Check eMMC CID", "Check fuse info",
               "Check instruments info", "Download LK", "Download System", "Download Userdata",
               "These configuration only support Qualcomm platform.",
               "Invalid in Velmar 2.0 (download system or download userdata)"};
    QTest::newRow("chinese") << 0
        << QStringList{"下载配置", "设置下载文件", "下载配置", "应用", "取消", "请选择VKB文件路径：",
               "请选择预装资源文件：", "校验下载文件记录", "下载文件配置", "下载防呆配置", "下载分区配置",
               "下载VKB文件", "下载资源文件", "机型防呆", "eMMC固件防呆", "熔丝防呆", "器件兼容防呆", "下载LK分区",
               "下载System分区", "下载Userdata分区", "此配置页仅限高通平台使用",
               "使用Velmar 2.0打包時此項失效(是否下載system,userdata)"};
}

void ConfigDlgTest::showsItsTextsInTheLanguage()
{
    QFETCH(int, language);
    QFETCH(QStringList, texts);
    // Replaces init's English override before the dialog is created, so the dialog is built in the
    // row's language.
    m_language.emplace(g_nLanguage, language);
    CConfigDlg& dialog = openDialog();
    auto* tabs = control<TabCtrl>(CConfigDlg::kTabStripId);
    // The Apply and Cancel buttons are 1026 and 1027; labels 1029 and 1028 name the package and
    // pre-resource edits.
    QStringList shown{dialog.windowTitle(), tabs->GetTab(0)->GetText(), tabs->GetTab(1)->GetText(),
                      button(1026)->text(), button(1027)->text(), control<QLabel>(1029)->text(),
                      control<QLabel>(1028)->text(), log()->horizontalHeaderItem(0)->text()};
    for (int id : {1050, 1051, 3})
        shown << control<QGroupBox>(id)->title();
    for (int id : AllBoxIds())
        shown << control<QCheckBox>(id)->text();
    for (int id : {1056, 1057})
        shown << control<CColorStaticST>(id)->text();
    QCOMPARE(shown, texts);
    QString version;
    QString error;
    QCOMPARE(CProductCatalogue::ReadVersion(version, error), CProductCatalogue::VersionRead::Read);
    // The banner prefix depends on the language, followed by the version read straight from the
    // catalogue. With a version of 2.1, for instance, the English banner is "Config file version:
    // 2.1".
    QCOMPARE(dialog.FileSelectionPage()->BannerText(), (language == 1 ? "Config file version: " : "配置文件版本: ") + version);
    // init left the software version empty, so a match here shows that opening the dialog set it
    // from the catalogue's short version.
    QCOMPARE(SoftwareVersionText(), CProductCatalogue::ShortVersion(version));
    QVERIFY(m_messageBoxes.texts().isEmpty());
    QCOMPARE(tabs->GetSel(), tabs->GetTab(0));
    // The package edit's accessible name is expected to equal its label's text, entry 5 of the
    // row.
    QCOMPARE(edit(1020)->accessibleName(), texts[5]);
}

void ConfigDlgTest::okIsDisabledUntilAPathIsTyped()
{
    openDialog();
    // Both edits start empty, so Apply starts disabled.
    QVERIFY(!button(1026)->isEnabled());
    TypeText(edit(1020), QStringLiteral("a"));
    QVERIFY(button(1026)->isEnabled());
    // Clearing the only filled edit turns Apply off again; a single character in the image edit is
    // then enough to turn it back on.
    edit(1020)->clear();
    QVERIFY(!button(1026)->isEnabled());
    TypeText(edit(1022), QStringLiteral("g"));
    QVERIFY(button(1026)->isEnabled());
}

void ConfigDlgTest::theFilePageSaysWhetherItsPathsAreUsable_data()
{
    QTest::addColumn<QString>("package");
    QTest::addColumn<QString>("image");
    QTest::addColumn<bool>("usable");
    QTest::newRow("a package") << "/packages/M18.vkb" << "" << true;
    QTest::newRow("an image") << "" << "/images/gps.img" << true;
    QTest::newRow("neither") << "" << "" << false;
    // A whitespace-only image makes the pair unusable even when the package path is set.
    QTest::newRow("a blank image beside a package") << "/packages/M18.vkb" << "  " << false;
}

// The page alone, with no dialog around it, tells what its paths allow.
void ConfigDlgTest::theFilePageSaysWhetherItsPathsAreUsable()
{
    QFETCH(QString, package);
    QFETCH(QString, image);
    QFETCH(bool, usable);
    // The page is built standalone, so only its own signal is tested and no dialog reacts to it.
    CSelDownFileDlg page;
    QSignalSpy said(&page, &CSelDownFileDlg::PathsUsable);
    page.findChild<QLineEdit*>(QStringLiteral("id1020"))->setText(package);
    page.findChild<QLineEdit*>(QStringLiteral("id1022"))->setText(image);
    // setText alone may emit several times, so the explicit re-evaluation guarantees at least one
    // emission; the last one carries the final verdict.
    page.ReevaluateEdits();
    QVERIFY(!said.isEmpty());
    QCOMPARE(said.last().first().toBool(), usable);
}

void ConfigDlgTest::browsingFillsTheEditAndCancellingKeepsIt_data()
{
    QTest::addColumn<int>("browse");
    QTest::addColumn<int>("edit");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("types");
    QTest::newRow("package") << 1021 << 1020 << "M18.vkb" << QStringList{"VKB File(*.VKB)", "ALL Files(*.*)"};
    QTest::newRow("image") << 1023 << 1022 << "gps.img" << QStringList{"GPS File(*.IMG)", "ALL Files(*.*)"};
}

// The operator picks a file in the program's file dialog, then opens it again and cancels.
void ConfigDlgTest::browsingFillsTheEditAndCancellingKeepsIt()
{
    QFETCH(int, browse);
    QFETCH(int, edit);
    QFETCH(QString, file);
    QFETCH(QStringList, types);
    // Installs the test's desktop service for this case only; the override ends when desktop
    // leaves scope.
    ScopedOverride desktop(DesktopService::slot(), &m_desktop);
    // Creates the file to be picked, so the file dialog can select an existing file.
    QFile(m_folder->path() + file).open(QIODevice::WriteOnly);
    openDialog();
    QStringList shownTypes;
    auto answer = [&](bool choose) {
        // The timer is queued before the click. The click opens the modal file dialog, whose event
        // loop then runs this lambda, and the lambda answers that dialog.
        QTimer::singleShot(0, this, [&, choose] {
            auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!files)
                return;
            // fileTypeCombo is the type selector in Qt's widget-based file dialog. If it is
            // missing, shownTypes stays empty and the type comparison fails.
            auto* typeList = files->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            shownTypes.clear();
            for (int i = 0; typeList && i < typeList->count(); ++i)
                shownTypes << typeList->itemText(i);
            files->setDirectory(m_folder->path());
            files->selectFile(m_folder->path() + file);
            QDialog* asked = files;
            // accept takes the selected file; reject cancels, and the second call checks that
            // cancelling keeps the edit's text.
            choose ? asked->accept() : asked->reject();
        });
        QTest::mouseClick(button(browse), Qt::LeftButton);
    };
    answer(true);
    QCOMPARE(shownTypes, types);
    // The local int named edit hides the member function, so the call must go through this->.
    QCOMPARE(this->edit(edit)->text(), m_folder->path() + file);
    QVERIFY(button(1026)->isEnabled());
    answer(false);
    QCOMPARE(this->edit(edit)->text(), m_folder->path() + file);
}

void ConfigDlgTest::aBlankPathDisablesOk_data()
{
    QTest::addColumn<int>("blankEdit");
    QTest::addColumn<QString>("blank");
    QTest::newRow("spaces for the package") << 1020 << "   ";
    QTest::newRow("a tab for the image") << 1022 << "\t";
    QTest::newRow("spaces and a line break for the image") << 1022 << " \n ";
}

void ConfigDlgTest::aBlankPathDisablesOk()
{
    QFETCH(int, blankEdit);
    QFETCH(QString, blank);
    openDialog();
    // The other edit holds a real package, so Apply is on. Only the whitespace in the edit under
    // test can turn it off.
    const int otherEdit = blankEdit == 1020 ? 1022 : 1020;
    edit(otherEdit)->setText(m_package);
    QVERIFY(button(1026)->isEnabled());
    edit(blankEdit)->setText(blank);
    QVERIFY(!button(1026)->isEnabled());
}

void ConfigDlgTest::applyingOnlyAPackageStoresAnEmptyImage()
{
    // Old paths are written first, so an empty GPS_PATH afterwards proves the empty image edit
    // overwrote the stored image.
    m_folder->writeUserConfig(QStringLiteral("/old/package.vkb"), QStringLiteral("/old/gps.img"));
    openDialog();
    edit(1020)->setText(m_package);
    storePage([this](UserConfiguration& configuration) { m_dialog->FileSelectionPage()->ApplySelection(configuration); });
    QCOMPARE(configValue(QStringLiteral("VKB_PATH")), m_package);
    QCOMPARE(configValue(QStringLiteral("GPS_PATH")), QString());
    // The device part of the first message is empty because no device is chosen.
    QCOMPARE(m_frame->messages(),
             (QStringList{"User selected Device: ", QStringLiteral("User selected VKB file: %1").arg(m_package)}));
    QCOMPARE(m_frame->calls(QStringLiteral("AddRecentPackage")),
             QStringList{QStringLiteral("AddRecentPackage(%1, 0)").arg(m_package)});
}

void ConfigDlgTest::applyingBothReportsBothToTheWindows()
{
    openDialog();
    const QString image = m_folder->path() + "gps.img";
    edit(1020)->setText(m_package);
    edit(1022)->setText(image);
    storePage([this](UserConfiguration& configuration) { m_dialog->FileSelectionPage()->ApplySelection(configuration); });
    QCOMPARE(configValue(QStringLiteral("VKB_PATH")), m_package);
    QCOMPARE(configValue(QStringLiteral("GPS_PATH")), image);
    // The image is reported before the package, both in messages and in recent-package calls.
    QCOMPARE(m_frame->messages(), (QStringList{"User selected Device: ",
                                               QStringLiteral("User selected GPS(Image) file: %1").arg(image),
                                               QStringLiteral("User selected VKB file: %1").arg(m_package)}));
    QCOMPARE(m_frame->calls(QStringLiteral("AddRecentPackage")),
             (QStringList{QStringLiteral("AddRecentPackage(%1, 1)").arg(image),
                          QStringLiteral("AddRecentPackage(%1, 0)").arg(m_package)}));
    // The package goes to row 2 and the image to row 3 of the main frame.
    QCOMPARE(m_frame->calls(QStringLiteral("SetRowValue")),
             (QStringList{QStringLiteral("SetRowValue(2, %1)").arg(m_package),
                          QStringLiteral("SetRowValue(3, %1)").arg(image)}));
}

void ConfigDlgTest::logRowsShowThePictureOfTheirKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("picture");
    QTest::newRow("information") << 0 << 0;
    QTest::newRow("success") << 1 << 1;
    QTest::newRow("error") << 2 << 2;
    // Kinds outside 0 to 2, above or below, are expected to show picture 2, the same as an error.
    QTest::newRow("kind 5") << 5 << 2;
    QTest::newRow("negative kind") << -1 << 2;
}

void ConfigDlgTest::logRowsShowThePictureOfTheirKind()
{
    QFETCH(int, kind);
    QFETCH(int, picture);
    openDialog();
    // A first row is added so the row under test is row 1; this checks that the picture belongs to
    // its own row, not simply to the first one.
    m_dialog->ConfigMessage(QStringLiteral("first"), MessageInformation);
    m_dialog->ConfigMessage(QStringLiteral("checked"), MessageLevel(kind));
    QCOMPARE(logTexts(), (QStringList{"first", "checked"}));
    QCOMPARE(log()->GetCellInfo(1, 0).image, picture);
}

void ConfigDlgTest::roleDecidesTheBoxes_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QList<int>>("disabledAtOpen");
    QTest::addColumn<QList<int>>("switchedByRelay");
    // Saved with every box the operator can change cleared.
    QTest::addColumn<Flags>("saved");
    // For SMT, five boxes are disabled at open and six are switched by the relay. The union covers
    // nine ids, so with the relay off no box is enabled.
    QTest::newRow("SMT") << 1 << QList<int>{1039, 1045, 1047, 1046, 1052}
                         << QList<int>{1039, 1045, 1040, 1041, 1042, 1043} << Flags{0, 0, 0, 0, 0, 0, 1, 1, 1};
    QTest::newRow("Assembly") << 2 << AllBoxIds() << QList<int>{1039, 1045} << Flags{0, 0, 1, 1, 1, 1, 1, 1, 1};
    QTest::newRow("Developer") << 3 << QList<int>{} << AllBoxIds() << Flags{0, 0, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("Customer") << 4 << QList<int>{1040, 1041, 1042, 1043, 1047, 1046, 1052} << QList<int>{1039, 1045}
                              << Flags{0, 0, 1, 1, 1, 1, 1, 1, 1};
    QTest::newRow("no role") << 0 << QList<int>{} << QList<int>{} << Flags{0, 0, 0, 0, 0, 0, 0, 0, 0};
}

void ConfigDlgTest::roleDecidesTheBoxes()
{
    QFETCH(int, role);
    QFETCH(QList<int>, disabledAtOpen);
    QFETCH(QList<int>, switchedByRelay);
    QFETCH(Flags, saved);
    // Emplacing replaces the init override, so the dialog is built under the row's role.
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
    QCOMPARE(enabledBoxes(), allBut(disabledAtOpen));
    for (int id : AllBoxIds())
        QCOMPARE(control<QCheckBox>(id)->isChecked(), role != 0);

    // Turning the relay off disables the switched boxes on top of those already disabled at open.
    m_dialog->SetConfigEnabled(false);
    QList<int> disabledByRelay = disabledAtOpen;
    for (int id : switchedByRelay)
        if (!disabledByRelay.contains(id))
            disabledByRelay << id;
    QCOMPARE(enabledBoxes(), allBut(disabledByRelay));

    // Turning it back on enables every switched box, including ones that were disabled at open,
    // such as 1039 and 1045 for SMT.
    m_dialog->SetConfigEnabled(true);
    QList<int> enabledAfterRelay = allBut(disabledAtOpen);
    for (int id : switchedByRelay)
        if (!enabledAfterRelay.contains(id))
            enabledAfterRelay << id;
    // The union is built in a different order from AllBoxIds, so both lists are sorted before
    // comparing.
    std::sort(enabledAfterRelay.begin(), enabledAfterRelay.end());
    QList<int> enabledNow = enabledBoxes();
    std::sort(enabledNow.begin(), enabledNow.end());
    QCOMPARE(enabledNow, enabledAfterRelay);

    // Clears only the boxes the operator can change, so the saved flags show which boxes stayed
    // set, as the row's saved column lists.
    for (int id : enabledBoxes())
        control<QCheckBox>(id)->setChecked(false);
    storePage([this](UserConfiguration& configuration) { m_dialog->ProfilePage()->SaveProfilePage(configuration); });
    std::optional<DownloadOptions> stored;
    // The reader passes the stored strings to the callback. The callback keeps the decoded options
    // and reports whether decoding worked.
    ReadSavedProfile(UserConfigPath(), ProfileReader::MainFrame, [&stored](const QStringList& strings) {
        stored = OptionsByKey(strings);
        return stored.has_value();
    });
    QVERIFY(stored);
    QCOMPARE(FlagsOf(*stored), saved);
    // Handing the options over must give the controller exactly the flags that were saved.
    m_dialog->ProfilePage()->HandOverOptions();
    QCOMPARE(FlagsOf(DownloadController::Instance().options()), saved);
}

void ConfigDlgTest::savedProfileIsShownByPosition_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<Flags>("saved");
    QTest::addColumn<Flags>("shown");
    QTest::newRow("developer, package off, image on") << 3 << Flags{0, 1, 1, 1, 1, 1, 1, 1, 1}
                                                      << Flags{0, 1, 1, 1, 1, 1, 1, 1, 1};
    QTest::newRow("developer, areas off") << 3 << Flags{1, 1, 1, 0, 1, 0, 0, 0, 0} << Flags{1, 1, 1, 0, 1, 0, 0, 0, 0};
    // Under SMT, the boxes disabled for the role stay set whatever the profile says; only the
    // changeable ones follow the saved zeros.
    QTest::newRow("SMT keeps its disabled boxes set") << 1 << Flags{0, 0, 0, 0, 0, 0, 0, 0, 0}
                                                      << Flags{1, 1, 0, 0, 0, 0, 1, 1, 1};
    QTest::newRow("customer keeps its disabled boxes set") << 4 << Flags{0, 1, 0, 0, 0, 0, 0, 0, 0}
                                                           << Flags{0, 1, 1, 1, 1, 1, 1, 1, 1};
}

void ConfigDlgTest::savedProfileIsShownByPosition()
{
    QFETCH(int, role);
    QFETCH(Flags, saved);
    QFETCH(Flags, shown);
    m_role.emplace(g_nUserRole, role);
    // The profile is written before the dialog opens, so the profile page reads it while it is
    // being built.
    writeSavedProfile(saved);
    openDialog();
    Flags checked;
    for (int id : AllBoxIds())
        checked << (control<QCheckBox>(id)->isChecked() ? 1 : 0);
    QCOMPARE(checked, shown);
    QVERIFY(m_messageBoxes.texts().isEmpty());
    QVERIFY(!m_dialog->ProfilePage()->HasNoSavedProfile());
}

void ConfigDlgTest::noSavedProfileMarkerSetsEveryBox()
{
    // This res text differs from init's, and the page is expected to report that no profile was
    // saved and to check every box.
    writeConfig(QStringLiteral("xxSKIPTHISTIMExx"));
    openDialog();
    QVERIFY(m_dialog->ProfilePage()->HasNoSavedProfile());
    for (int id : AllBoxIds())
        QVERIFY(control<QCheckBox>(id)->isChecked());
    QVERIFY(m_messageBoxes.texts().isEmpty());
}

void ConfigDlgTest::unreadableProfileKeepsTheRoleDefaults_data()
{
    QTest::addColumn<QString>("res");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("subarea");
    QTest::addColumn<QString>("message");
    const QStringList plain = BuildOptionStrings(OptionsOf({0, 0, 0, 0, 0, 0, 0, 0, 0}));
    const QString res = *EncodeOptionText(plain[0]);
    const QString check = *EncodeOptionText(plain[1]);
    const QString subarea = *EncodeOptionText(plain[2]);
    // Each row prefixes one encoded text with x, so it no longer decodes. The message box names
    // which of the three texts failed.
    QTest::newRow("first text changed") << "x" + res << check << subarea << "Decode usercfg.xml error!";
    QTest::newRow("second text changed") << res << "x" + check << subarea << "Load usercfg.xml error 2:";
    QTest::newRow("third text changed") << res << check << "x" + subarea << "Load usercfg.xml error 3!";
}

void ConfigDlgTest::unreadableProfileKeepsTheRoleDefaults()
{
    QFETCH(QString, res);
    QFETCH(QString, check);
    QFETCH(QString, subarea);
    QFETCH(QString, message);
    writeConfig(res, check, subarea);
    openDialog();
    QCOMPARE(m_messageBoxes.texts(), QStringList{message});
    // After the failure, the boxes keep the defaults of init's role, all checked.
    for (int id : AllBoxIds())
        QVERIFY(control<QCheckBox>(id)->isChecked());
}

void ConfigDlgTest::missingCatalogueLeavesTheBannerWithoutVersion()
{
    // Deleting the catalogue library makes the version unreadable. The banner keeps its prefix,
    // and one message box names the catalogue file.
    QVERIFY(QFile::remove(m_folder->path() + "libSorrel.so"));
    openDialog();
    QCOMPARE(m_dialog->FileSelectionPage()->BannerText(), QStringLiteral("Config file version: "));
    QCOMPARE(m_messageBoxes.texts().size(), 1);
    QVERIFY2(m_messageBoxes.texts()[0].contains(QStringLiteral("ZARV_CONFIG.xml")), qPrintable(m_messageBoxes.texts()[0]));
}

void ConfigDlgTest::unreadableUserConfigIsReportedAndTheVerificationStillStarts()
{
    m_folder->writeUserConfig(m_package, QString());
    // Starting a session makes the controller hold the package, so a later Apply has something to
    // verify even without a settings file.
    DownloadController::Instance().StartSession(0); // the controller now knows a package
    QTRY_COMPARE(engine().calls().count(QStringLiteral("VerifyDataofVKB")), 1);
    // Finishes the first verification with an outcome that leaves the dialog path open, before the
    // settings file is removed.
    engine().fireVerify(0, 3, QStringLiteral("not this time"));
    m_folder->removeUserConfig();

    openDialog();
    // Opening without a settings file raises exactly one load error; the box list is cleared so
    // Apply's messages can be counted alone.
    QCOMPARE(m_messageBoxes.texts(), QStringList{"Can't load the user configure xml!"});
    m_messageBoxes.clear();
    edit(1020)->setText(m_package);
    const int saves = UserConfiguration::SaveCount();
    pressApply();
    // Apply saves nothing when the file is missing, but it reports two messages and still starts a
    // second verification behind the busy box.
    QCOMPARE(UserConfiguration::SaveCount(), saves);
    QCOMPARE(m_messageBoxes.texts().size(), 2);
    QVERIFY2(m_messageBoxes.texts()[0].contains(QStringLiteral("UserConfig.xml")), qPrintable(m_messageBoxes.texts()[0]));
    QCOMPARE(m_messageBoxes.texts()[1], QStringLiteral("loading usercfg.xml error!"));
    QTRY_COMPARE(engine().calls().count(QStringLiteral("VerifyDataofVKB")), 2);
    QVERIFY(m_dialog->BusyBox());
}

// Both pages go into one parse of the file and one save, and the session takes
// the package from it without reading the file again.
void ConfigDlgTest::okReadsUserConfigOnceAndSavesItOnce()
{
    m_folder->writeUserConfig(QStringLiteral("/old/package.vkb"), QStringLiteral("/old/gps.img"));
    openDialog();
    edit(1020)->setText(m_package);
    const int loads = UserConfiguration::LoadCount();
    const int saves = UserConfiguration::SaveCount();
    pressApply();
    // One load and one save for both pages together.
    QCOMPARE(UserConfiguration::LoadCount() - loads, 1);
    QCOMPARE(UserConfiguration::SaveCount() - saves, 1);
    // The controller takes the package from the page's configuration, without reading the file
    // again.
    QCOMPARE(DownloadController::Instance().packagePath(), m_package);
    QTRY_COMPARE(engine().calls().count(QStringLiteral("VerifyDataofVKB")), 1);
    QCOMPARE(configValue(QStringLiteral("VKB_PATH")), m_package);
    QCOMPARE(configValue(QStringLiteral("GPS_PATH")), QString());
    std::optional<DownloadOptions> stored;
    // Applied means the stored profile decoded; the options kept by the callback must equal the
    // controller's options.
    QCOMPARE(ReadSavedProfile(UserConfigPath(), ProfileReader::MainFrame,
                              [&stored](const QStringList& strings) { return bool(stored = OptionsByKey(strings)); }),
             ProfileRead::Applied);
    QVERIFY(*stored == DownloadController::Instance().options());
}

void ConfigDlgTest::goodPackageVerifiesBehindTheBusyBoxAndClosesTheDialog()
{
    openDialog();
    // Types the path key by key, so Apply is enabled by real input events.
    TypeText(edit(1020), m_package);
    pressApply();
    QVERIFY(m_dialog->BusyBox() && m_dialog->BusyBox()->isVisible());
    // After the dialog moves, the busy box is expected to follow and stay centred on it, within 2
    // pixels summed over both axes.
    m_dialog->move(m_dialog->pos() + QPoint(40, 25));
    QTRY_VERIFY((m_dialog->BusyBox()->frameGeometry().center() - m_dialog->frameGeometry().center()).manhattanLength() <= 2);
    QVERIFY(!button(1026)->isEnabled());
    QVERIFY(!button(1027)->isEnabled());
    QVERIFY(!button(1021)->isEnabled() && !button(1023)->isEnabled());
    // Both reject and close are ignored while verification runs, so the dialog stays visible.
    m_dialog->reject();
    m_dialog->close();
    QVERIFY2(m_dialog->isVisible(), "the operator cannot close the dialog while it verifies");
    // The main frame's commands are switched off once, for the length of the verification.
    QCOMPARE(m_frame->calls(QStringLiteral("SetCommandsEnabled")), QStringList{"SetCommandsEnabled(0)"});

    QTRY_VERIFY(engine().calls().contains(QStringLiteral("VerifyDataofVKB")));
    // Outcomes 0 and 1 each add one log row and keep the dialog open. The outcome 2 that follows
    // closes it, appending a success row, picture 1, as row 2.
    engine().fireVerify(0, 0, QStringLiteral("Checking the header"));
    engine().fireVerify(0, 1, QStringLiteral("Header of M18 is good"));
    QTRY_COMPARE(logTexts(), (QStringList{"Checking the header", "Header of M18 is good"}));
    QVERIFY(m_dialog->isVisible());
    engine().fireVerify(0, 2, QStringLiteral("M18"));
    QTRY_VERIFY(!m_dialog->isVisible());
    // The dialog ends with the Rejected result, even though verification succeeded.
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    QCOMPARE(logTexts().last(), QStringLiteral("Verify data file Ok!"));
    QCOMPARE(log()->GetCellInfo(2, 0).image, 1);
    QVERIFY(!m_dialog->BusyBox());
    QVERIFY(DownloadController::Instance().isVerified());
    // Commands are switched back on once verification succeeds.
    QCOMPARE(m_frame->calls(QStringLiteral("SetCommandsEnabled")).last(), QStringLiteral("SetCommandsEnabled(1)"));
}

void ConfigDlgTest::failingVerificationReEnablesTheDialog()
{
    openDialog();
    edit(1020)->setText(m_package);
    pressApply();
    QTRY_VERIFY(engine().calls().contains(QStringLiteral("VerifyDataofVKB")));
    // This outcome logs the text as an error row, picture 2, and gives the dialog back without
    // closing it.
    engine().fireVerify(1, 3, QStringLiteral("The package is damaged"));
    QTRY_COMPARE(logTexts(), QStringList{"The package is damaged"});
    QCOMPARE(log()->GetCellInfo(0, 0).image, 2);
    QVERIFY(m_dialog->isVisible());
    QVERIFY(!m_dialog->BusyBox());
    QVERIFY(button(1026)->isEnabled() && button(1027)->isEnabled() && button(1021)->isEnabled());
    // Cancel works again once the failure re-enables the buttons.
    QTest::mouseClick(button(1027), Qt::LeftButton);
    QVERIFY(!m_dialog->isVisible());
}

void ConfigDlgTest::notAPackageIsRefusedInTheLogAndLeavesTheDialogUsable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    // Bytes are computed from their index, so every run writes the same 4096 bytes.
    QByteArray noise(4096, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);
    QTest::newRow("random bytes") << "noise.vkb" << noise << "is not a VKB package";
    QTest::newRow("empty file") << "empty.vkb" << QByteArray() << "is not a VKB package";
    QTest::newRow("a directory") << "folder.vkb/" << QByteArray() << "cannot be read";
    QTest::newRow("spaces and Chinese") << "固件 包 /随机 数据.vkb" << noise << "is not a VKB package";
    QTest::newRow("missing file") << "gone.vkb" << QByteArray("<none>") << "does not exist";
}

void ConfigDlgTest::notAPackageIsRefusedInTheLogAndLeavesTheDialogUsable()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    const QString path = m_folder->path() + name;
    // Creates parent folders first, since one row nests the file under a folder whose name has
    // spaces and Chinese.
    QDir().mkpath(QFileInfo(path).path());
    if (name.endsWith(u'/')) {
        QVERIFY(QDir().mkpath(path));
    } else if (content != "<none>") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // The path typed into the edit drops the trailing slash of the directory row.
    const QString chosen = name.endsWith(u'/') ? path.chopped(1) : path;
    openDialog();
    TypeText(edit(1020), chosen);
    pressApply();
    // A refused path gives exactly one error row naming the path and the reason. No busy box
    // appears, the frame is not told anything, and the engine is not loaded.
    QCOMPARE(logTexts().size(), 1);
    QVERIFY2(logTexts()[0].contains(reason) && logTexts()[0].contains(chosen), qPrintable(logTexts()[0]));
    QCOMPARE(log()->GetCellInfo(0, 0).image, 2);
    QVERIFY(!m_dialog->BusyBox());
    QVERIFY(button(1026)->isEnabled() && button(1027)->isEnabled() && button(1021)->isEnabled());
    QVERIFY(m_frame->calls(QStringLiteral("SetCommandsEnabled")).isEmpty());
    QVERIFY(!engine().isLoaded());

    // The operator picks a real package and goes on.
    edit(1020)->setText(m_package);
    pressApply();
    QTRY_VERIFY(engine().calls().contains(QStringLiteral("VerifyDataofVKB")));
    engine().fireVerify(0, 2, QStringLiteral("M18"));
    QTRY_VERIFY(!m_dialog->isVisible());
}

void ConfigDlgTest::packageUnderAPathWithSpacesAndChineseVerifies()
{
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("固件 包")));
    // Writes a valid package under a path with spaces and Chinese, in both the folder and the file
    // name.
    const QString package = m_folder->writePackage(QStringLiteral("固件 包/手机 M18.vkb"), "M18");
    openDialog();
    TypeText(edit(1020), package);
    pressApply();
    QCOMPARE(configValue(QStringLiteral("VKB_PATH")), package);
    QTRY_VERIFY(engine().calls().contains(QStringLiteral("VerifyDataofVKB")));
    const QList<TestEngineParamsSeen> seen = engine().paramsSeen();
    QVERIFY(!seen.isEmpty());
    // The engine receives the path as UTF-16; decoding it must give back the exact typed path.
    QCOMPARE(QString::fromUtf16(seen.last().packagePath), package);
    engine().fireVerify(0, 2, QStringLiteral("M18"));
    QTRY_VERIFY(!m_dialog->isVisible());
}

void ConfigDlgTest::cannotBeMadeSmallerThan600By480()
{
    CConfigDlg& dialog = openDialog();
    QVERIFY(dialog.width() >= 600 && dialog.height() >= 480);
    // Asking for less than the minimum leaves the dialog at exactly 600 by 480.
    dialog.resize(300, 200);
    QCOMPARE(dialog.size(), QSize(600, 480));
    QCOMPARE(dialog.minimumSize(), QSize(600, 480));
}

void ConfigDlgTest::keepsItsLayoutWhenResized()
{
    CConfigDlg& dialog = openDialog();
    dialog.resize(900, 700);
    QCoreApplication::processEvents();
    const QRect ok = button(1026)->geometry();
    const QRect cancel = button(1027)->geometry();
    // For an 80 by 30 button, for example, Apply sits at x = 900 - 80 - 150 = 670 and y = int(0.98
    // * 670) = 656. Cancel then starts at 670 + 80 + 40 = 790, on the same row.
    QCOMPARE(ok.left(), 900 - ok.width() - 150);
    QCOMPARE(ok.top(), int(0.98 * (700 - ok.height())));
    QCOMPARE(cancel.left(), ok.right() + 1 + 40);
    QCOMPARE(cancel.top(), ok.top());
    // The tab strip spans from (5,5) to x 894 and ends 10 pixels above the buttons, at y 646 in
    // that example.
    QCOMPARE(control<TabCtrl>(CConfigDlg::kTabStripId)->geometry(), QRect(QPoint(5, 5), QPoint(894, ok.top() - 10)));
    QCOMPARE(control<QWidget>(50)->geometry().bottomRight(), QPoint(899, 699));
}

void ConfigDlgTest::screenshotsOfBothPages_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("name");
    QTest::newRow("english") << 1 << "english";
    QTest::newRow("chinese") << 0 << "chinese";
}

// Whole notes and a readable banner in both languages; a person looks at the pictures.
void ConfigDlgTest::screenshotsOfBothPages()
{
    QFETCH(int, language);
    QFETCH(QString, name);
    m_language.emplace(g_nLanguage, language);
    // Role 1 gives the profile page a mix of enabled and disabled boxes for the picture.
    m_role.emplace(g_nUserRole, 1);
    CConfigDlg& dialog = openDialog();
    edit(1020)->setText(m_package);
    // One row of each kind, so the first picture shows all three log images.
    dialog.ConfigMessage(QStringLiteral("Checking the header"), MessageInformation);
    dialog.ConfigMessage(QStringLiteral("Verify data file Ok!"), MessageSuccess);
    dialog.ConfigMessage(QStringLiteral("The package is damaged"), MessageError);
    AppImages::save(dialog, QStringLiteral("config_files_%1").arg(name));
    auto* tabs = control<TabCtrl>(CConfigDlg::kTabStripId);
    // Switches to the second tab and lets it paint before the second picture is taken.
    tabs->SelectTab(tabs->GetTab(1));
    QCoreApplication::processEvents();
    AppImages::save(dialog, QStringLiteral("config_profile_%1").arg(name));
    for (int id : {1056, 1057}) {
        auto* note = control<CColorStaticST>(id);
        const QFontMetrics metrics(note->font());
        // Wraps each note's text at the note's width, in a box 10000 pixels tall, to measure the
        // height it needs. A note shorter than that height would cut its text.
        const QRect needed = metrics.boundingRect(QRect(0, 0, note->width(), 10000), Qt::TextWordWrap, note->text());
        QVERIFY2(needed.height() <= note->height(), qPrintable(QStringLiteral("note %1 is cut").arg(id)));
    }
}

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(ConfigDlgTest)
#include "ConfigDlgTest.moc"
