/*
 * Tests the help window, the about box and the logging of message box text on the real classes.
 * initTestCase copies the help file into a temporary folder and makes that folder the program's
 * directory, so the help window reads a known file; cleanupTestCase clears that setting and
 * releases the engine of the one DownloadCore all tests share. Each test builds its own
 * WindowServices and windows, and two save screenshots through AppImages for a person to look at.
 */
#include "app/AboutDlg.h"
#include "app/HelpWnd.h"
#include "app/MainFrame.h"
#include "app/WindowServices.h"
#include "download/DownloadCore.h"
#include "platform/ProgramDirectory.h"
#include "tests/app/AppImages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <cstdio>

class HelpAndAboutTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void helpTwiceOpensOneWindow();
    void missingHelpFileSaysSo();
    void aboutBoxNamesTheProgramAndItsVersion();
    void messageBoxTextGoesToTheLogOnOneLine();

private:
    QTemporaryDir m_folder;
    DownloadCore m_core;
};

void HelpAndAboutTest::initTestCase()
{
    // The help file goes under Help in the temporary folder, which is then set as the program's
    // directory with a trailing slash.
    QDir(m_folder.path()).mkpath(QStringLiteral("Help"));
    QVERIFY(QFile::copy(QStringLiteral(ZARV_SOURCE_DIR "app/Help/ZARV_Help.html"),
                        m_folder.path() + QStringLiteral("/Help/ZARV_Help.html")));
    Platform::setProgramDirectory(m_folder.path() + u'/');
}

void HelpAndAboutTest::cleanupTestCase()
{
    // Cleared because QTemporaryDir removes the folder when the test object is destroyed.
    Platform::setProgramDirectory(QString());
    m_core.controller().ReleaseEngine();
}

void HelpAndAboutTest::helpTwiceOpensOneWindow()
{
    WindowServices services;
    CMainFrame frame(m_core.controller());
    QVERIFY(frame.Create());
    frame.show();

    frame.OnCommand(CMainFrame::ID_HELP);
    CHelpWnd* help = services.Desktop().HelpWindow();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->windowTitle(), QStringLiteral("ZARV_HELP"));
    // The help must hold both the English and the Chinese sections.
    QVERIFY(help->toPlainText().contains(QStringLiteral("Command-line mode")));
    QVERIFY(help->toPlainText().contains(QStringLiteral("命令行模式")));
    help->resize(760, 900);
    AppImages::save(*help, QStringLiteral("help-window"));

    // Help on a minimised window must bring back the same window, restored; counting top-level
    // windows by title shows no second one was made.
    help->showMinimized();
    frame.OnCommand(CMainFrame::ID_HELP);
    QCOMPARE(services.Desktop().HelpWindow(), help);
    QVERIFY(!help->isMinimized());
    int helpWindows = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        helpWindows += window->windowTitle() == u"ZARV_HELP" ? 1 : 0;
    QCOMPARE(helpWindows, 1);

    // Closed, it is made again on the next Help.
    help->close();
    // QTRY_VERIFY processes events while it waits, until the desktop no longer holds the closed
    // window.
    QTRY_VERIFY(!services.Desktop().HelpWindow());
    frame.OnCommand(CMainFrame::ID_HELP);
    QVERIFY(services.Desktop().HelpWindow());
}

void HelpAndAboutTest::missingHelpFileSaysSo()
{
    CHelpWnd help;
    help.Open(m_folder.path() + QStringLiteral("/Help/none.html"));
    QCOMPARE(help.toPlainText(), QStringLiteral("The help file cannot be read: %1/Help/none.html").arg(m_folder.path()));
}

void HelpAndAboutTest::aboutBoxNamesTheProgramAndItsVersion()
{
    CAboutDlg about;
    QCOMPARE(about.windowTitle(), QStringLiteral("About ZARV"));
    QStringList texts;
    // Only labels with text count, in the order findChildren returns them, so exactly these two
    // lines must be shown.
    for (QLabel* label : about.findChildren<QLabel*>()) {
        if (!label->text().isEmpty())
            texts << label->text();
    }
    QCOMPARE(texts, (QStringList{QStringLiteral("ZARV_Download_Plarform"), CAboutDlg::VersionLine()}));
    QVERIFY(CAboutDlg::VersionLine().contains(QStringLiteral(ZARV_TEST_PROGRAM_VERSION)));
    // The OK button is found by its object name and must be the default, so that Return below
    // accepts the dialog.
    auto* ok = about.findChild<QPushButton*>(QStringLiteral("id1"));
    QVERIFY(ok && ok->isDefault());
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    AppImages::save(about, QStringLiteral("about"));
    QTest::keyClick(&about, Qt::Key_Return);
    QCOMPARE(about.result(), int(QDialog::Accepted));
}

void HelpAndAboutTest::messageBoxTextGoesToTheLogOnOneLine()
{
    QTemporaryFile log;
    QVERIFY(log.open());
    std::FILE* stream = std::fopen(qPrintable(log.fileName()), "w");
    {
        // With a stream, the services write each message box text there instead of waiting for a
        // person: an OK box answers IDOK and a Yes/No box IDNO.
        WindowServices services(stream);
        QCOMPARE(Platform::messageBox(QStringLiteral("Could not load: /x.xml\n1.Please check.\n")), int(Platform::IDOK));
        QCOMPARE(Platform::messageBox(QStringLiteral("Continue?"), QString(), Platform::MB_YESNO), int(Platform::IDNO));
    }
    // The services' scope has ended before the stream is closed.
    std::fclose(stream);
    // Each text gets the "ZARV_UI: " prefix, its inner newline becomes a space and its trailing
    // one is dropped, e.g. "/x.xml\n1.Please check.\n" becomes "/x.xml 1.Please check.".
    QCOMPARE(log.readAll(), QByteArray("ZARV_UI: Could not load: /x.xml 1.Please check.\nZARV_UI: Continue?\n"));
}

QTEST_MAIN(HelpAndAboutTest)
#include "HelpAndAboutTest.moc"
