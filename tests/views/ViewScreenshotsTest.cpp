// Renders the cell grid, the progress window, the prompt window and the busy box
// with the program's own pictures, in both languages, with cells in every state,
// and keeps the pictures under the build folder for a person to look at.
#include "common/ProcessGlobals.h"
#include "download/DownloadController.h"
#include "platform/ScopedOverride.h"
#include "tests/support/ManualClock.h"
#include "tests/views/ScreenPanes.h"
#include "views/BusyDlg.h"
#include "views/DownloadCellsWnd.h"
#include "views/ProgressWnd.h"
#include "views/ZARVPromptWnd.h"
#include "widgets/PictureEx.h"

#include <QDir>
#include <QTest>

namespace {

const QString kFolder = QStringLiteral(ZARV_TEST_BIN_DIR "screens");

void save(QWidget& window, const QString& name)
{
    QDir().mkpath(kFolder);
    QVERIFY(window.grab().save(kFolder + u'/' + name + QStringLiteral(".png")));
}

// Cell 0 idle, 1 attached, 2 and 3 running, 4 passed, 5 failed at 57 %, 6 attached
// then removed, 7 idle.
void playSession()
{
    DownloadController& controller = DownloadController::Instance();
    controller.LogMessage(QStringLiteral("Entering download mode..."), MessageInformation);
    for (int cell : {1, 2, 3, 4, 5, 6})
        controller.SetCellLink(cell, CellConnected);
    for (int cell : {2, 3, 4, 5})
        controller.SetCellRunState(cell, CellRunning);
    controller.UpdateCellProgress(2, 35, CellRunning, ShowIfChanged);
    controller.UpdateCellProgress(3, 80, CellRunning, ShowIfChanged);
    controller.UpdateCellProgress(4, 98, CellRunning, ShowIfChanged);
    controller.UpdateCellProgress(5, 57, CellRunning, ShowIfChanged);
    controller.SetCellRunState(4, CellPassed);
    controller.UpdateCellProgress(4, 100, CellPassed, ShowForced);
    controller.SetCellRunState(5, CellFailed);
    controller.UpdateCellProgress(5, 57, CellFailed, ShowForced);
    controller.SetCellLink(6, CellDisconnected);
    controller.LogMessage(QStringLiteral("An error the operator must see"), MessageError);
}

} // namespace

class ViewScreenshotsTest : public QObject {
    Q_OBJECT

private slots:
    void windowsInBothLanguages_data();
    void windowsInBothLanguages();
    void busyBox();
};

void ViewScreenshotsTest::windowsInBothLanguages_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("chinese") << 0;
    QTest::newRow("english") << 1;
}

void ViewScreenshotsTest::windowsInBothLanguages()
{
    QFETCH(int, language);
    const QString prefix = QLatin1String(QTest::currentDataTag()) + u'-';
    ManualClock clock(QDateTime(QDate(2014, 3, 3), QTime(9, 4, 5)));
    ScopedOverride inLanguage(g_nLanguage, language);
    ScreenPanes panes;
    panes.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panes));
    save(panes, prefix + QStringLiteral("screen-before"));
    playSession();
    QTest::qWait(50);
    save(*panes.grid, prefix + QStringLiteral("cell-grid"));
    save(*panes.progress, prefix + QStringLiteral("progress"));
    save(*panes.prompt, prefix + QStringLiteral("prompt"));
    save(panes, prefix + QStringLiteral("screen-after"));
    DownloadController::ReleaseEngine();
}

void ViewScreenshotsTest::busyBox()
{
    QWidget frame;
    frame.resize(300, 200);
    frame.show();
    CBusyDlg box(&frame);
    QVERIFY(box.Create());
    QVERIFY(box.Picture()->IsPlaying());
    QTest::qWait(200);
    save(box, QStringLiteral("busy-box"));
}

QTEST_MAIN(ViewScreenshotsTest)
#include "ViewScreenshotsTest.moc"
