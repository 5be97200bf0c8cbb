/*
 * Checks the widget-based desktop service by installing it as the DesktopService for each test and
 * calling it through CPublicFunction. File dialogs are modal, so each test arms answerNextDialog
 * before the call; the answer runs from the event loop while the dialog is open and either selects
 * a file and presses accept or cancels. The window test uses plain QWidgets to show that only an
 * exact title match is brought forward.
 */
#include "app/WidgetDesktopService.h"
#include "config/PublicFunction.h"
#include "platform/ScopedOverride.h"
#include "widgets/CustomFileDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

namespace {

// Answers the next modal file dialog the way an operator would: types a name
// and presses the accept button, or cancels.
void answerNextDialog(const QString& name, bool accept)
{
    // A zero-delay timer fires only once control reaches an event loop, here the one the modal
    // dialog runs, so the answer lands inside the dialog.
    QTimer::singleShot(0, [name, accept] {
        auto* dialog = qobject_cast<CCustomFileDialog*>(QApplication::activeModalWidget());
        // If no file dialog is active yet, the function arms a fresh timer and tries again on the
        // next pass of the loop.
        if (!dialog)
            return answerNextDialog(name, accept);
        if (!accept)
            return dialog->reject();
        dialog->selectFile(name);
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        // Every button with the accept role is clicked, which accepts the dialog with the selected
        // file.
        for (QAbstractButton* button : buttons->buttons()) {
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                button->click();
        }
    });
}

} // namespace

class WidgetDesktopServiceTest : public QObject {
    Q_OBJECT

private slots:
    // Each test installs m_service in the slot; resetting the override restores what the slot held
    // before.
    void init() { m_installed.emplace(DesktopService::slot(), &m_service); }
    void cleanup() { m_installed.reset(); }

    void saveDialogNameGetsTheExtension_data();
    void saveDialogNameGetsTheExtension();
    void cancelledSaveGivesNothing();
    void openDialogGivesTheChosenFile();
    void windowWithTheTitleIsBroughtForward();

private:
    WidgetDesktopService m_service;
    std::optional<ScopedOverride<DesktopService*>> m_installed;
    CPublicFunction m_functions;
};

void WidgetDesktopServiceTest::saveDialogNameGetsTheExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("bare name") << "report" << "report.txt";
    QTest::newRow("with extension") << "report.txt" << "report.txt";
    // The extension check is case-sensitive, so .TXT does not count and .txt is appended.
    QTest::newRow("upper-case extension") << "report.TXT" << "report.TXT.txt";
}

void WidgetDesktopServiceTest::saveDialogNameGetsTheExtension()
{
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QTemporaryDir folder;
    answerNextDialog(folder.filePath(typed), true);
    QString path;
    QVERIFY(m_functions.BrowseSaveFile({QStringLiteral("*.txt")}, {QStringLiteral("txt")}, path));
    QCOMPARE(path, folder.filePath(saved));
}

void WidgetDesktopServiceTest::cancelledSaveGivesNothing()
{
    answerNextDialog(QString(), false);
    // A cancel must return false and also clear the path the caller passed in.
    QString path = QStringLiteral("old");
    QVERIFY(!m_functions.BrowseSaveFile({QStringLiteral("*.txt")}, {QStringLiteral("txt")}, path));
    QVERIFY(path.isEmpty());
}

void WidgetDesktopServiceTest::openDialogGivesTheChosenFile()
{
    QTemporaryDir folder;
    // The file is created first so the path given to the dialog exists.
    QFile package(folder.filePath(QStringLiteral("phone.vkb")));
    QVERIFY(package.open(QIODevice::WriteOnly));
    package.close();
    answerNextDialog(package.fileName(), true);
    QString path;
    QVERIFY(m_functions.BrowseOpenFile({QStringLiteral("VKB File(*.VKB)"), QStringLiteral("ALL Files(*.*)")},
        {QStringLiteral("vkb"), QStringLiteral("*.*")}, path));
    QCOMPARE(path, package.fileName());
}

void WidgetDesktopServiceTest::windowWithTheTitleIsBroughtForward()
{
    // Neither widget is shown; bringing one forward makes it visible, so visibility tells which
    // was chosen. Matching is on the whole title: the longer title stays hidden, a prefix finds
    // nothing, and neither does an empty title.
    QWidget help;
    help.setWindowTitle(QStringLiteral("ZARV_HELP"));
    QWidget other;
    other.setWindowTitle(QStringLiteral("ZARV_HELP (old)"));
    QVERIFY(m_service.bringWindowForward(QStringLiteral("ZARV_HELP")));
    QVERIFY(help.isVisible());
    QVERIFY(!other.isVisible());
    QVERIFY(!m_service.bringWindowForward(QStringLiteral("ZARV")));
    QVERIFY(!m_service.bringWindowForward(QString()));
    // Found, so nothing is handed to the desktop to open.
    QVERIFY(m_functions.OpenOrActivate(QStringLiteral("/nonexistent/ZARV_Help.html"), QStringLiteral("ZARV_HELP")));
}

QTEST_MAIN(WidgetDesktopServiceTest)
#include "WidgetDesktopServiceTest.moc"
