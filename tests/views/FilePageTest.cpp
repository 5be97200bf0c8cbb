/*
 * Drives the file-selection page of the configuration dialog through ConfigDlgFixture. Each test
 * opens the dialog and fills the package edit 1020 or the image edit 1022 or both. It then checks
 * whether button 1026 is enabled, what ApplySelection stores under VKB_PATH and GPS_PATH, the
 * messages and calls the fixture's frame records, and which picture the dialog's log gives each
 * message kind. One test builds the page on its own and reads its PathsUsable signal instead. The
 * browse test answers the real modal QFileDialog from a zero-delay timer, because the click does
 * not return while that dialog is open.
 */
#include "config/UserConfiguration.h"
#include "platform/ScopedOverride.h"
#include "tests/views/ConfigDlgFixture.h"
#include "views/config/SelDownFileDlg.h"
#include "widgets/ListCtrlEx.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// The file page: when its paths let OK apply, browsing, what applying it
// stores and reports, and its log.
class FilePageTest : public ConfigDlgFixture {
    Q_OBJECT

private slots:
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
};

// Either edit alone is enough to enable button 1026. Typing into the package edit enables it and
// clearing that edit disables it again. Typing into the image edit while the package edit is empty
// enables it once more.
void FilePageTest::okIsDisabledUntilAPathIsTyped()
{
    openDialog();
    QVERIFY(!button(1026)->isEnabled());
    TypeText(edit(1020), QStringLiteral("a"));
    QVERIFY(button(1026)->isEnabled());
    edit(1020)->clear();
    QVERIFY(!button(1026)->isEnabled());
    TypeText(edit(1022), QStringLiteral("g"));
    QVERIFY(button(1026)->isEnabled());
}

// Each row pairs a package path and an image path with the verdict the page must signal. The last
// row shows that an image made only of spaces spoils the pair even beside a valid package, so a
// blank field is not treated like an empty one.
void FilePageTest::theFilePageSaysWhetherItsPathsAreUsable_data()
{
    QTest::addColumn<QString>("package");
    QTest::addColumn<QString>("image");
    QTest::addColumn<bool>("usable");
    QTest::newRow("a package") << "/packages/M18.vkb" << "" << true;
    QTest::newRow("an image") << "" << "/images/gps.img" << true;
    QTest::newRow("neither") << "" << "" << false;
    QTest::newRow("a blank image beside a package") << "/packages/M18.vkb" << "  " << false;
}

// The page alone, with no dialog around it, tells what its paths allow.
void FilePageTest::theFilePageSaysWhetherItsPathsAreUsable()
{
    QFETCH(QString, package);
    QFETCH(QString, image);
    QFETCH(bool, usable);
    // The page is built directly on the fixture's controller with no dialog around it, so the spy
    // hears only the page's own signal.
    CSelDownFileDlg page(controller());
    QSignalSpy said(&page, &CSelDownFileDlg::PathsUsable);
    page.findChild<QLineEdit*>(QStringLiteral("id1020"))->setText(package);
    page.findChild<QLineEdit*>(QStringLiteral("id1022"))->setText(image);
    // Only the last emission is compared, because it follows ReevaluateEdits, after both edits
    // hold their row's text; any earlier emission in the spy can reflect only one edit set.
    page.ReevaluateEdits();
    QVERIFY(!said.isEmpty());
    QCOMPARE(said.last().first().toBool(), usable);
}

// Each row names the browse button, the edit it must fill, the file created in the session folder
// and the filter list the dialog must offer for that kind. Both filter lists end with an all-files
// entry.
void FilePageTest::browsingFillsTheEditAndCancellingKeepsIt_data()
{
    QTest::addColumn<int>("browse");
    QTest::addColumn<int>("edit");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("types");
    QTest::newRow("package") << 1021 << 1020 << "M18.vkb" << QStringList{"VKB File(*.VKB)", "ALL Files(*.*)"};
    QTest::newRow("image") << 1023 << 1022 << "gps.img" << QStringList{"GPS File(*.IMG)", "ALL Files(*.*)"};
}

// The operator picks a file in the program's file dialog, then opens it again and cancels.
void FilePageTest::browsingFillsTheEditAndCancellingKeepsIt()
{
    QFETCH(int, browse);
    QFETCH(int, edit);
    QFETCH(QString, file);
    QFETCH(QStringList, types);
    // For as long as desktop lives, m_desktop occupies the DesktopService slot.
    ScopedOverride desktop(DesktopService::slot(), &m_desktop);
    // The temporary QFile is closed when it is destroyed at the end of this statement, which
    // leaves an empty file that selectFile can pick in the folder.
    QFile(m_folder->path() + file).open(QIODevice::WriteOnly);
    openDialog();
    QStringList shownTypes;
    // answer arms a zero-delay timer and then clicks browse. The click does not return while the
    // modal file dialog runs its event loop, and during that loop the timer fires, records the
    // filter entries, selects the file and accepts or rejects.
    auto answer = [&](bool choose) {
        QTimer::singleShot(0, this, [&, choose] {
            // If no QFileDialog is the active modal widget, nothing is answered and shownTypes
            // keeps its old contents, so the first comparison fails on an empty list.
            auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!files)
                return;
            // fileTypeCombo is the filter combo's object name in Qt's widget-based file dialog; if
            // the combo is not found, the loop adds nothing.
            auto* typeList = files->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            shownTypes.clear();
            for (int i = 0; typeList && i < typeList->count(); ++i)
                shownTypes << typeList->itemText(i);
            files->setDirectory(m_folder->path());
            files->selectFile(m_folder->path() + file);
            QDialog* asked = files;
            // choose picks the outcome, so the same helper serves both the accepted pass and the
            // cancelled pass.
            choose ? asked->accept() : asked->reject();
        });
        QTest::mouseClick(button(browse), Qt::LeftButton);
    };
    answer(true);
    // The filters are compared only after the accepted pass; the cancelled pass records the same
    // list again.
    QCOMPARE(shownTypes, types);
    QCOMPARE(this->edit(edit)->text(), m_folder->path() + file);
    QVERIFY(button(1026)->isEnabled());
    answer(false);
    // The path from the accepted pass is still there, so a rejected dialog leaves the edit as it
    // was.
    QCOMPARE(this->edit(edit)->text(), m_folder->path() + file);
}

// Spaces, a tab, and a line break between spaces must all count as blank, in either edit.
void FilePageTest::aBlankPathDisablesOk_data()
{
    QTest::addColumn<int>("blankEdit");
    QTest::addColumn<QString>("blank");
    QTest::newRow("spaces for the package") << 1020 << "   ";
    QTest::newRow("a tab for the image") << 1022 << "\t";
    QTest::newRow("spaces and a line break for the image") << 1022 << " \n ";
}

void FilePageTest::aBlankPathDisablesOk()
{
    QFETCH(int, blankEdit);
    QFETCH(QString, blank);
    openDialog();
    // The other edit first receives the fixture's real package path so that the button is enabled;
    // after that, the blank text is the only change that can disable it.
    const int otherEdit = blankEdit == 1020 ? 1022 : 1020;
    edit(otherEdit)->setText(m_package);
    QVERIFY(button(1026)->isEnabled());
    edit(blankEdit)->setText(blank);
    QVERIFY(!button(1026)->isEnabled());
}

// The saved configuration starts with two old paths, so an empty GPS_PATH afterwards shows that
// the image entry was overwritten and not merely left alone.
void FilePageTest::applyingOnlyAPackageStoresAnEmptyImage()
{
    m_folder->writeUserConfig(QStringLiteral("/old/package.vkb"), QStringLiteral("/old/gps.img"));
    openDialog();
    edit(1020)->setText(m_package);
    // The lambda is the only step that applies the page; configValue then reads what ended up
    // under each key.
    storePage([this](UserConfiguration& configuration) { m_dialog->FileSelectionPage()->ApplySelection(configuration); });
    QCOMPARE(configValue(QStringLiteral("VKB_PATH")), m_package);
    QCOMPARE(configValue(QStringLiteral("GPS_PATH")), QString());
    // With no image, only the device line and the VKB line are reported, and AddRecentPackage is
    // called once, with 0 as its second argument for the package.
    QCOMPARE(m_frame->messages(),
             (QStringList{"User selected Device: ", QStringLiteral("User selected VKB file: %1").arg(m_package)}));
    QCOMPARE(m_frame->calls(QStringLiteral("AddRecentPackage")),
             QStringList{QStringLiteral("AddRecentPackage(%1, 0)").arg(m_package)});
}

void FilePageTest::applyingBothReportsBothToTheWindows()
{
    openDialog();
    const QString image = m_folder->path() + "gps.img";
    edit(1020)->setText(m_package);
    edit(1022)->setText(image);
    storePage([this](UserConfiguration& configuration) { m_dialog->FileSelectionPage()->ApplySelection(configuration); });
    QCOMPARE(configValue(QStringLiteral("VKB_PATH")), m_package);
    QCOMPARE(configValue(QStringLiteral("GPS_PATH")), image);
    // In the messages and in the AddRecentPackage calls (image with 1, package with 0), the image
    // comes before the package. SetRowValue runs the other way round: row 2 gets the package and
    // then row 3 gets the image. The test pins both orders.
    QCOMPARE(m_frame->messages(), (QStringList{"User selected Device: ",
                                               QStringLiteral("User selected GPS(Image) file: %1").arg(image),
                                               QStringLiteral("User selected VKB file: %1").arg(m_package)}));
    QCOMPARE(m_frame->calls(QStringLiteral("AddRecentPackage")),
             (QStringList{QStringLiteral("AddRecentPackage(%1, 1)").arg(image),
                          QStringLiteral("AddRecentPackage(%1, 0)").arg(m_package)}));
    QCOMPARE(m_frame->calls(QStringLiteral("SetRowValue")),
             (QStringList{QStringLiteral("SetRowValue(2, %1)").arg(m_package),
                          QStringLiteral("SetRowValue(3, %1)").arg(image)}));
}

// Known kinds map to the picture with their own number. Anything outside them, such as 5 or -1,
// falls back to the error picture.
void FilePageTest::logRowsShowThePictureOfTheirKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("picture");
    QTest::newRow("information") << int(MessageInformation) << int(MessageInformation);
    QTest::newRow("success") << int(MessageSuccess) << int(MessageSuccess);
    QTest::newRow("error") << int(MessageError) << int(MessageError);
    QTest::newRow("kind 5 shows as an error") << 5 << int(MessageError);
    QTest::newRow("a negative kind shows as an error") << -1 << int(MessageError);
}

void FilePageTest::logRowsShowThePictureOfTheirKind()
{
    QFETCH(int, kind);
    QFETCH(int, picture);
    openDialog();
    // A first message is logged so that the checked one lands in row 1, which shows that the
    // picture is taken per row and not from the first row.
    m_dialog->ConfigMessage(QStringLiteral("first"), MessageInformation);
    m_dialog->ConfigMessage(QStringLiteral("checked"), MessageLevel(kind));
    QCOMPARE(logTexts(), (QStringList{"first", "checked"}));
    // Column 0 of a log row carries the picture number in its image field.
    QCOMPARE(log()->GetCellInfo(1, 0).image, picture);
}

QTEST_MAIN(FilePageTest)
#include "FilePageTest.moc"
