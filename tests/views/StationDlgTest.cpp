/*
 * Tests the station statistics page against a real StationRecorder whose database sits in a
 * temporary folder, with a ManualClock fixed at 15:20 so that "today" and the twelve-hour chart
 * are predictable. recordDay writes a fixed mix of runs, and the tests check the figure labels,
 * the chart bars, the per-cell failures and the accessible names. They also check the serial
 * search and its open buttons, which reach a replaced DesktopService, and a database that does not
 * exist yet. The page refreshes itself after records are written and emits refreshed, which the
 * tests wait on.
 */
#include "common/ProcessGlobals.h"
#include "config/DesktopService.h"
#include "platform/ScopedOverride.h"
#include "records/StationRecorder.h"
#include "tests/records/StationRunSamples.h"
#include "tests/support/ManualClock.h"
#include "tests/views/AccessibleName.h"
#include "tests/widgets/Screenshots.h"
#include "views/records/CellFailuresModel.h"
#include "views/records/HourlyYieldChart.h"
#include "views/records/StationDlg.h"
#include "views/records/StationRunsModel.h"

#include <QBarSet>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every time in the tests is built on this date by at(). With the clock at 15:20, the current
// chart hour is 15:00.
const QDateTime kNow(QDate(2014, 3, 3), QTime(15, 20, 0));

// Keeps the paths the page asks to open.
class OpenedDocuments : public DesktopService {
public:
    QStringList opened;

    std::optional<FileChoice> chooseFile(FileDialogKind, const QString&) override { return std::nullopt; }
    bool bringWindowForward(const QString&) override { return false; }
    bool openDocument(const QString& path) override
    {
        opened << path;
        return true;
    }
};

// Seconds since the epoch for hour:minute on kNow's local date; at(0, 0) - 60 is 23:59 on the day
// before.
std::int64_t at(int hour, int minute)
{
    return QDateTime(kNow.date(), QTime(hour, minute)).toSecsSinceEpoch();
}

// Finds a button by its accessible name, so the test does not depend on the layout; returns null
// when no button matches.
QPushButton* buttonNamed(QWidget& page, const QString& name)
{
    for (QPushButton* button : page.findChildren<QPushButton*>()) {
        if (AccessibleName(button) == name)
            return button;
    }
    return nullptr;
}

} // namespace

class StationDlgTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void showsTodayAndRefreshesAsPhonesFinish_data();
    void showsTodayAndRefreshesAsPhonesFinish();
    void searchListsAUnitsRunsAndOpensTheirFiles();
    void noDatabaseYetShowsZeros();

private:
    void recordDay(StationRecorder& recorder);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ManualClock> m_clock;
};

// A new temporary folder per test means each database starts empty; the clock is in place for the
// whole test.
void StationDlgTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_clock = std::make_unique<ManualClock>(kNow);
}

void StationDlgTest::cleanup()
{
    m_clock.reset();
}

// Yesterday's unit, then today: 09:10 a pass on cell 0, 14:05 two passes and a
// failure on cell 6, 15:02 a cut-off unit on cell 6 and a pass on cell 1.
void StationDlgTest::recordDay(StationRecorder& recorder)
{
    // Today holds 6 units: A1, A2, A3, A5 pass (4) and the DM240100 failure and cut-off count as
    // failed (2), so yield is 4/6 = 66.7%. YESTERDAY is left out of today's figures. Cell 6 has 2
    // failures.
    const FinishedRun runs[] = {
        SampleRun("YESTERDAY", at(0, 0) - 60, RunResult::Failed, 6), SampleRun("A1", at(9, 10), RunResult::Passed, 0),
        SampleRun("A2", at(14, 5), RunResult::Passed, 6),             SampleRun("A3", at(14, 5), RunResult::Passed, 2),
        SampleRun("DM240100", at(14, 6), RunResult::Failed, 6),       SampleRun("DM240100", at(15, 2), RunResult::CutOff, 6),
        SampleRun("A5", at(15, 2), RunResult::Passed, 1),
    };
    for (const FinishedRun& run : runs)
        QVERIFY(recorder.record(run));
}

void StationDlgTest::showsTodayAndRefreshesAsPhonesFinish_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("figures");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("english") << kEnglish << QStringList{"Units today: 6", "Passed: 4", "Failed: 2", "Yield: 66.7%"}
                             << QStringList{"Station", "Units today", "Yield today", "Units per hour, last 12 hours",
                                            "Failures per cell today", "Serial number", "Search", "Open screen dump",
                                            "Open record folder", "Runs of the unit"};
    QTest::newRow("chinese") << kChinese << QStringList{"今日数量: 6", "通过: 4", "失败: 2", "良率: 66.7%"}
                             << QStringList{"工位统计", "今日数量", "今日良率", "最近12小时每小时数量", "今日各通道失败数",
                                            "序列号", "查询", "打开下载截屏", "打开测试记录", "该序列号的下载记录"};
}

void StationDlgTest::showsTodayAndRefreshesAsPhonesFinish()
{
    QFETCH(int, language);
    QFETCH(QStringList, figures);
    QFETCH(QStringList, names);
    ScopedOverride inLanguage(g_nLanguage, language);
    StationRecorder recorder(m_dir->filePath(QStringLiteral("station.sqlite")));
    CStationDlg page;
    QVERIFY(page.Create(nullptr));
    page.SetRecorder(&recorder);
    page.resize(900, 620);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // The spy starts after the page is shown, so only refreshes caused by recordDay are counted.
    QSignalSpy refreshed(&page, &CStationDlg::refreshed);

    recordDay(recorder);
    // Waits until the page has refreshed after all seven records.
    QVERIFY(refreshed.wait());
    QCOMPARE(refreshed.count(), 1); // phones recorded together are one refresh
    const QStringList shown = {page.UnitsLabel()->text(), page.PassedLabel()->text(), page.FailedLabel()->text(),
                               page.YieldLabel()->text()};
    QCOMPARE(shown, figures);

    // The chart's twelve hours end with the current one, 15:00.
    QBarSet* passed = page.Chart()->passedSet();
    QBarSet* failed = page.Chart()->failedSet();
    // kHours bars, index 0 is 04:00 and index 11 is 15:00. At 14:00 A2 and A3 give 2 passes and
    // the DM240100 failure gives 1. At 15:00 A5 passes and the cut-off counts as 1 failure.
    QCOMPARE(passed->count(), CStationDlg::kHours);
    QCOMPARE(passed->at(0), 0.0); // 04:00
    QCOMPARE(failed->at(0), 0.0);
    QCOMPARE(passed->at(5), 1.0); // 09:00
    QCOMPARE(passed->at(10), 2.0); // 14:00
    QCOMPARE(failed->at(10), 1.0);
    QCOMPARE(passed->at(11), 1.0); // 15:00
    QCOMPARE(failed->at(11), 1.0);

    // Cell 6, with 2 failures, is the worst cell; only its row gets a background colour.
    QCOMPARE(page.Cells()->worstCell(), 6);
    QCOMPARE(page.Cells()->index(6, CellFailuresModel::Failed).data().toString(), QStringLiteral("2"));
    QVERIFY(page.Cells()->index(6, 0).data(Qt::BackgroundRole).isValid());
    QVERIFY(!page.Cells()->index(0, 0).data(Qt::BackgroundRole).isValid());

    // Gathers the names of every child widget plus the page itself; each expected name must appear
    // somewhere among them.
    QStringList accessible;
    for (QWidget* widget : page.findChildren<QWidget*>())
        accessible << AccessibleName(widget);
    accessible << AccessibleName(&page);
    for (const QString& name : names)
        QVERIFY2(accessible.contains(name), qPrintable(name));

    // Return runs the search, so the screenshot shows the unit's runs; the data tag in the file
    // name keeps the two languages apart.
    page.SerialBox()->setText(QStringLiteral("DM240100"));
    QTest::keyClick(page.SerialBox(), Qt::Key_Return);
    const QString name = QStringLiteral("station-%1").arg(QLatin1String(QTest::currentDataTag()));
    QVERIFY(!Screenshots::save(page, QStringLiteral("screens"), name).isEmpty());

    // A failure at 15:19 on cell 3 triggers one more refresh. Cell 3 now shows 1 failure, and the
    // current hour's failures go from 1 to 2.
    recorder.record(SampleRun("LATE", at(15, 19), RunResult::Failed, 3));
    QVERIFY(refreshed.wait());
    QCOMPARE(page.Cells()->index(3, CellFailuresModel::Failed).data().toString(), QStringLiteral("1"));
    QCOMPARE(failed->at(11), 2.0);
}

void StationDlgTest::searchListsAUnitsRunsAndOpensTheirFiles()
{
    // Language 1 is expected to give the English texts used by buttonNamed below.
    ScopedOverride inLanguage(g_nLanguage, 1);
    OpenedDocuments desktop;
    ScopedOverride desktopInstalled(DesktopService::slot(), &desktop);
    StationRecorder recorder(m_dir->filePath(QStringLiteral("station.sqlite")));
    // Runs are recorded before the recorder is set, so the page must show data that already exists
    // when it is attached.
    recordDay(recorder);
    CStationDlg page;
    QVERIFY(page.Create(nullptr));
    page.SetRecorder(&recorder);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    // The spaces around the serial do not stop the search from finding both of its runs.
    QTest::keyClicks(page.SerialBox(), QStringLiteral(" DM240100 "));
    QTest::mouseClick(buttonNamed(page, QStringLiteral("Search")), Qt::LeftButton);
    QCOMPARE(page.Runs()->rowCount(), 2);
    // Rows are newest first: row 0 is the 15:02 cut-off and row 1 is the 14:06 failure.
    QCOMPARE(page.Runs()->index(0, StationRunsModel::Result).data().toString(), QStringLiteral("cut off"));
    QCOMPARE(page.Runs()->index(1, StationRunsModel::Finished).data().toString(), QStringLiteral("2014-03-03 14:06:00"));
    QCOMPARE(page.Runs()->headerData(StationRunsModel::Failure, Qt::Horizontal).toString(), QStringLiteral("Failure"));

    // Both buttons act on the selected row, opening its dump and then its record folder, in that
    // order.
    page.RunTable()->selectRow(1);
    QTest::mouseClick(buttonNamed(page, QStringLiteral("Open screen dump")), Qt::LeftButton);
    QTest::mouseClick(buttonNamed(page, QStringLiteral("Open record folder")), Qt::LeftButton);
    const FinishedRun& run = *page.Runs()->run(1);
    QCOMPARE(desktop.opened, (QStringList{run.dumpPath, run.recordFolder}));

    // A serial with no runs empties the table; with no row selected, opening a dump fails and
    // nothing more is opened.
    page.Search(QStringLiteral("NOBODY"));
    QCOMPARE(page.Runs()->rowCount(), 0);
    QVERIFY(!page.OpenSelectedDump());
    QCOMPARE(desktop.opened.size(), 2);
}

void StationDlgTest::noDatabaseYetShowsZeros()
{
    ScopedOverride inLanguage(g_nLanguage, 1);
    // The Records subfolder does not exist yet, and the database file is not created just by
    // reading figures.
    StationRecorder recorder(m_dir->filePath(QStringLiteral("Records/station.sqlite")));
    CStationDlg page;
    QVERIFY(page.Create(nullptr));
    page.SetRecorder(&recorder);
    QCOMPARE(page.UnitsLabel()->text(), QStringLiteral("Units today: 0"));
    QCOMPARE(page.YieldLabel()->text(), QStringLiteral("Yield: -"));
    QVERIFY(!QFile::exists(recorder.databasePath())); // looking does not make the file

    QSignalSpy refreshed(&page, &CStationDlg::refreshed);
    // The first record creates the database, and the page refreshes from 0 to 1 unit.
    QVERIFY(recorder.record(SampleRun("FIRST", at(15, 0))));
    QVERIFY(refreshed.wait());
    QCOMPARE(page.UnitsLabel()->text(), QStringLiteral("Units today: 1"));
}

QTEST_MAIN(StationDlgTest)
#include "StationDlgTest.moc"
