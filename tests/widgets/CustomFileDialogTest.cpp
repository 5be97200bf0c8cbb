/*
 * Tests CCustomFileDialog, a QFileDialog built from filter text in the pipe-separated form
 * "name|patterns|...||". NameFilters is checked as a plain conversion. The other tests open the
 * dialog without blocking through open(), select a file, then accept through pressAccept or call
 * reject. After that, WasChosen, ChosenPath and ChosenFilterIndex must report the outcome.
 */
#include "widgets/CustomFileDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Presses the dialog's Open or Save button, as the operator would.
void pressAccept(QFileDialog& dialog)
{
    // pressAccept returns void so QVERIFY and QFAIL can return from it. A failure marks the test
    // failed, but the calling slot carries on.
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    // Clicking the accept button, rather than calling accept(), goes through the dialog's own
    // handling of the typed file name.
    for (QAbstractButton* button : buttons->buttons()) {
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
            return button->click();
    }
    QFAIL("no accept button");
}

} // namespace

class CustomFileDialogTest : public QObject {
    Q_OBJECT

private slots:
    void filterTextBecomesNameFilters_data();
    void filterTextBecomesNameFilters();
    void savingRemembersTheChosenPath();
    void openingRemembersTheChosenFileAndFilter();
    void cancellingChoosesNothing();
    void typeListShowsTheNamesAsGiven();
};

// Each (name, patterns) pair becomes "name (patterns)". A ";" between patterns becomes a space,
// "*.*.*" becomes "*", "||" ends the list, and a lone "|" yields no filters.
void CustomFileDialogTest::filterTextBecomesNameFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("nameFilters");
    QTest::newRow("package") << "VKB File(*.VKB)|*.vkb|ALL Files(*.*)|*.*.*||"
                             << QStringList{"VKB File(*.VKB) (*.vkb)", "ALL Files(*.*) (*)"};
    QTest::newRow("text") << "*.txt|*.txt||" << QStringList{"*.txt (*.txt)"};
    QTest::newRow("several patterns") << "Pictures|*.png;*.gif||" << QStringList{"Pictures (*.png *.gif)"};
    QTest::newRow("empty") << "|" << QStringList{};
}

void CustomFileDialogTest::filterTextBecomesNameFilters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, nameFilters);
    QCOMPARE(CCustomFileDialog::NameFilters(filter), nameFilters);
}

void CustomFileDialogTest::savingRemembersTheChosenPath()
{
    QTemporaryDir folder;
    CCustomFileDialog dialog(CCustomFileDialog::SaveFile, QStringLiteral("*.txt|*.txt||"));
    QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
    // Save mode keeps overwrite confirmation switched on.
    QVERIFY(!dialog.testOption(QFileDialog::DontConfirmOverwrite));
    dialog.setDirectory(folder.path());
    dialog.open();
    // The name has no extension, and the expected path is exactly folder/report, so no suffix from
    // the *.txt filter may be appended.
    dialog.selectFile(QStringLiteral("report"));
    pressAccept(dialog);
    QVERIFY(dialog.WasChosen());
    QCOMPARE(dialog.ChosenPath(), folder.filePath(QStringLiteral("report")));
    // Filter indices count from 1, so the only filter is index 1.
    QCOMPARE(dialog.ChosenFilterIndex(), 1);
}

void CustomFileDialogTest::openingRemembersTheChosenFileAndFilter()
{
    QTemporaryDir folder;
    QFile package(folder.filePath(QStringLiteral("PHONE.VKB")));
    QVERIFY(package.open(QIODevice::WriteOnly));
    package.close();
    CCustomFileDialog dialog(CCustomFileDialog::OpenFile,
        QStringLiteral("VKB File(*.VKB)|*.vkb|ALL Files(*.*)|*.*.*||"));
    dialog.setDirectory(folder.path());
    dialog.open();
    // The filter is selected by its full Qt form. As the second pair, it must be reported as index
    // 2.
    dialog.selectNameFilter(QStringLiteral("ALL Files(*.*) (*)"));
    dialog.selectFile(package.fileName());
    pressAccept(dialog);
    QVERIFY(dialog.WasChosen());
    QCOMPARE(dialog.ChosenPath(), package.fileName());
    QCOMPARE(dialog.ChosenFilterIndex(), 2);
}

void CustomFileDialogTest::cancellingChoosesNothing()
{
    QTemporaryDir folder;
    CCustomFileDialog dialog(CCustomFileDialog::SaveFile, QStringLiteral("*.txt|*.txt||"));
    dialog.setDirectory(folder.path());
    dialog.open();
    dialog.selectFile(QStringLiteral("report"));
    // Rejecting after a selection must leave nothing chosen and an empty path.
    dialog.reject();
    QVERIFY(!dialog.WasChosen());
    QVERIFY(dialog.ChosenPath().isEmpty());
}

void CustomFileDialogTest::typeListShowsTheNamesAsGiven()
{
    CCustomFileDialog dialog(CCustomFileDialog::OpenFile, QStringLiteral("VKB File(*.VKB)|*.vkb|ALL Files(*.*)|*.*.*||"));
    // The combo is found by its object name and must list the display names alone, without the
    // pattern lists Qt appends.
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types);
    QStringList shown;
    for (int i = 0; i < types->count(); ++i)
        shown << types->itemText(i);
    QCOMPARE(shown, (QStringList{"VKB File(*.VKB)", "ALL Files(*.*)"}));
}

QTEST_MAIN(CustomFileDialogTest)
#include "CustomFileDialogTest.moc"
