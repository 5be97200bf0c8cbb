// Renders the cell grid, the progress window, the prompt window and the busy box
// with the program's own pictures, in both languages, with cells in every state,
// checks the progress bars' colours in the pictures and keeps the pictures under
// the build folder for a person to look at.
#include "common/ProcessGlobals.h"
#include "download/DownloadCore.h"
#include "platform/ScopedOverride.h"
#include "tests/support/ManualClock.h"
#include "tests/views/ScreenPanes.h"
#include "tests/widgets/Screenshots.h"
#include "views/BusyDlg.h"
#include "views/DownloadCellsWnd.h"
#include "views/GeneralMessageModel.h"
#include "views/ProgressWnd.h"
#include "views/ZARVPromptWnd.h"
#include "widgets/ListCellPainter.h"
#include "widgets/ListCtrlEx.h"
#include "widgets/PictureEx.h"

#include <QDebug>
#include <QSignalSpy>
#include <QTest>

namespace {

QImage save(QWidget& window, const QString& name)
{
    const QImage picture = window.grab().toImage();
    if (Screenshots::save(picture, QStringLiteral("screens"), name).isEmpty())
        qWarning() << "the picture" << name << "could not be kept";
    return picture;
}

// The colour at the right end of a cell's progress bar, inside its frame, in a
// picture of the progress list's viewport.
QColor barEnd(const CProgressWnd& progress, const QImage& viewport, int cell)
{
    const QRect bar = progress.List()->GetCellRect(cell, 1)->adjusted(6, 5, -5, -5);
    return viewport.pixelColor(bar.right() - 1, bar.center().y());
}

const QString kLastLine = QStringLiteral("An error the operator must see");

// Cell 0 idle, 1 attached, 2 and 3 running, 4 passed, 5 failed at 57 %, 6 attached
// then removed, 7 idle.
void playSession(DownloadController& controller)
{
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
    controller.LogMessage(kLastLine, MessageError);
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
    QTest::newRow("chinese") << kChinese;
    QTest::newRow("english") << kEnglish;
}

void ViewScreenshotsTest::windowsInBothLanguages()
{
    QFETCH(int, language);
    const QString prefix = QLatin1String(QTest::currentDataTag()) + u'-';
    ManualClock clock(QDateTime(QDate(2014, 3, 3), QTime(9, 4, 5)));
    ScopedOverride inLanguage(g_nLanguage, language);
    DownloadCore core;
    ScreenPanes panes(core.controller());
    panes.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panes));
    save(panes, prefix + QStringLiteral("screen-before"));
    playSession(core.controller());
    // The session's last line is in the prompt window.
    const GeneralMessageModel& messages = panes.prompt->Messages();
    QTRY_COMPARE(messages.Text(messages.Count() - 1), kLastLine);
    save(*panes.grid, prefix + QStringLiteral("cell-grid"));
    save(*panes.progress, prefix + QStringLiteral("progress"));
    // The rest of the bar that failed at 57 % takes the failure's light colour; the
    // idle cell's bar is empty.
    const QImage bars = save(*panes.progress->List()->viewport(), prefix + QStringLiteral("progress-bars"));
    QCOMPARE(barEnd(*panes.progress, bars, 5), ListCtrlEx::ListCellPainter::FailedRest());
    QCOMPARE(barEnd(*panes.progress, bars, 0), panes.progress->List()->palette().color(QPalette::Base));
    save(*panes.prompt, prefix + QStringLiteral("prompt"));
    save(panes, prefix + QStringLiteral("screen-after"));
}

void ViewScreenshotsTest::busyBox()
{
    QWidget frame;
    frame.resize(300, 200);
    frame.show();
    CBusyDlg box(&frame);
    box.Cover();
    QVERIFY(box.Picture()->IsPlaying());
    QSignalSpy frames(box.Picture(), &CPictureEx::frameShown);
    QVERIFY(frames.wait());
    save(box, QStringLiteral("busy-box"));
}

QTEST_MAIN(ViewScreenshotsTest)
#include "ViewScreenshotsTest.moc"
