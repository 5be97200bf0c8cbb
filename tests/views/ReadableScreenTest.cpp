// What an operator reads on the real main frame, wired to the real controller:
// the contrast of every text the windows paint in each look, the lists through
// accessibility in both languages, long texts at small sizes, the failed style,
// the profile page's boxes and the pages that follow their newest line.
#include "app/MainFrame.h"
#include "common/LineColour.h"
#include "common/ProcessGlobals.h"
#include "download/DownloadCore.h"
#include "platform/ScopedOverride.h"
#include "tests/download/EveryOption.h"
#include "tests/download/SessionFolder.h"
#include "tests/download/TestEngineProbe.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/widgets/Screenshots.h"
#include "views/DownloadSettingsView.h"
#include "views/GeneralMessageModel.h"
#include "views/MessageListView.h"
#include "views/ProgressWnd.h"
#include "views/TopWnd.h"
#include "views/ZARVPromptWnd.h"
#include "views/config/CommonSettingDlg.h"
#include "views/config/ConfigDlg.h"
#include "views/config/SelDownFileDlg.h"
#include "views/config/SetProfileDlg.h"
#include "views/records/MessageLoggerDlg.h"
#include "widgets/BannerPainter.h"
#include "widgets/ContrastLook.h"
#include "widgets/ListCellPainter.h"
#include "widgets/ListCtrlEx.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QToolTip>

#include <memory>
#include <optional>

using ListCtrlEx::CListCtrlEx;
using ListCtrlEx::ListCellPainter;

namespace {

// One text colour with the background it is painted on; name becomes the data row tag, and
// programsChoice feeds mustReach in the data function as high || programsChoice, so pairs marked
// false are checked only in the high-contrast look.
struct ColourPair {
    QString name;
    QColor text;
    QColor background;
    // The program chose both colours: readable in every look, not only in the high-contrast one.
    bool programsChoice;
};

// Builds an opaque QColor from the three channels, so colours from lineColourRgb can go through
// the same page conversion as the widgets' own colours.
QColor Rgb(RgbColour colour)
{
    return QColor(colour.red, colour.green, colour.blue);
}

// Every text the windows paint over a colour of their own, with the colours the
// painting code takes in the look in force.
QList<ColourPair> PaintedPairs()
{
    // One palette serves every helper below, so the text and background of each pair come from the
    // same palette.
    const QPalette palette;
    QList<ColourPair> pairs;
    // Selected text is paired with both ends of the selection gradient, because it must be
    // readable where the gradient is lightest and where it is darkest.
    const QColor selected = ListCellPainter::SelectedText(palette);
    pairs << ColourPair{"selected row, top", selected, ListCellPainter::SelectedTop(), true}
          << ColourPair{"selected row, bottom", selected, ListCellPainter::SelectedBottom(), true};
    // The percentage is paired with each thing that can lie under it: the empty part of the bar, a
    // failed bar's rest, and both ends of each bar gradient.
    const QColor percent = ListCellPainter::PercentColour(palette);
    pairs << ColourPair{"percentage on the empty bar", percent, palette.color(QPalette::Base), true}
          << ColourPair{"percentage on a failed bar's rest", percent, ListCellPainter::FailedRest(), true};
    // Three bar colours, two gradient ends each, add six pairs.
    for (int colour : {ListCtrlEx::ProgressRunning, ListCtrlEx::ProgressPassed, ListCtrlEx::ProgressFailed}) {
        const auto [top, bottom] = ListCellPainter::ProgressGradient(colour);
        pairs << ColourPair{QStringLiteral("percentage on bar %1, top").arg(colour), percent, top, true}
              << ColourPair{QStringLiteral("percentage on bar %1, bottom").arg(colour), percent, bottom, true};
    }
    // The disabled colour goes through ContrastLook's Painted over the base colour, so the pair
    // holds what is painted in the look in force rather than the raw designed colour.
    pairs << ColourPair{"disabled list text",
                        ContrastLook::Instance().Painted(ListCellPainter::DisabledText(), palette.color(QPalette::Base)),
                        palette.color(QPalette::Base), false};
    // Six line types, each converted by the logger page's own LineColourOnPage and set on that
    // page's background.
    for (int type : {LineInformation, LineProgress, LineSuccess, LineError, LineRecord, LineMarker}) {
        pairs << ColourPair{QStringLiteral("cell page line %1").arg(type),
                            CMessageLoggerDlg::LineColourOnPage(Rgb(lineColourRgb(type))),
                            CMessageLoggerDlg::Background(), false};
    }
    // A settings page is built only to ask for its banner colours; roles 0 to 4 give ten pairs,
    // each run through BannerPainter::ForLook for the look in force.
    CCommonSettingDlg page;
    for (int role = 0; role <= 4; ++role) {
        const BannerPainter::Colours banner = BannerPainter::ForLook(page.BannerColoursFor(role));
        pairs << ColourPair{QStringLiteral("role %1 banner, left").arg(role), banner.text, banner.left, false}
              << ColourPair{QStringLiteral("role %1 banner, right").arg(role), banner.text, banner.right, false};
    }
    const BannerPainter::Colours files = BannerPainter::ForLook(CSelDownFileDlg::BannerColours(palette));
    pairs << ColourPair{"file page banner, left", files.text, files.left, false}
          << ColourPair{"file page banner, right", files.text, files.right, false};
    // 29 pairs in a fixed order; highContrastKeepsTheHues matches the two looks by index, so the
    // order must not depend on the look.
    return pairs;
}

} // namespace

// For each test, init builds a fresh core, session folder and message box recorder, and cleanup
// removes them; only tests that need the main frame call openFrame.
class ReadableScreenTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyPaintedTextIsReadable_data();
    void everyPaintedTextIsReadable();
    void highContrastKeepsTheHues();
    void listsAreReadThroughAccessibility_data();
    void listsAreReadThroughAccessibility();
    void longTextsFitAtTheSmallestSize_data();
    void longTextsFitAtTheSmallestSize();
    void aFailedCellShowsFailedAtZero();
    void noProgressRowStaysSelected();
    void profileBoxesStandBelowTheirGroupTitles_data();
    void profileBoxesStandBelowTheirGroupTitles();
    void listsFollowTheNewestLineUnlessScrolledUp();
    void screenshotsInBothLooks_data();
    void screenshotsInBothLooks();

private:
    // An empty size opens the frame at its minimum size instead of a fixed one.
    CMainFrame& openFrame(int language, QSize size = QSize(1280, 800));
    // Builds a probe over the session folder's engine path on every call, so it needs m_folder
    // from init.
    TestEngineProbe engine() const { return TestEngineProbe(m_folder->enginePath()); }
    // Reaches through the open frame's top pane, so it is only usable after openFrame.
    CDownloadSettingsView& view() const { return *m_frame->TopPane()->GetDownloadSettingsView(); }

    std::unique_ptr<SessionFolder> m_folder;
    // Optional so init can emplace a new core for each test and cleanup can end it after the frame
    // that uses its controller is gone.
    std::optional<DownloadCore> m_core;
    std::unique_ptr<MessageBoxRecorder> m_boxes;
    // A QPointer, so cleanup's delete is a no-op on null when a test never opened the frame or the
    // frame was already destroyed.
    QPointer<CMainFrame> m_frame;
    // Path of the package written by init, compared with the settings cell, its tooltip and long
    // messages.
    QString m_package;
    // Optionals so each test can emplace an override and cleanup can end it with reset; a second
    // emplace ends the first override before making the new one.
    std::optional<ScopedOverride<int32_t>> m_role;
    std::optional<ScopedOverride<int32_t>> m_language;
};

// Every test starts with a user config that names a package and sets kEveryOption, and with
// g_nUserRole overridden to 4.
void ReadableScreenTest::init()
{
    m_core.emplace();
    m_folder = std::make_unique<SessionFolder>();
    QVERIFY(m_folder->copyResourceLibrary());
    // The long folder name makes the package path too wide for its settings cell at 800 x 600,
    // which longTextsFitAtTheSmallestSize asserts.
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("a-package-in-a-folder-with-a-long-name")));
    // The subfolder must exist before the package is written into it.
    m_package = m_folder->writePackage(QStringLiteral("a-package-in-a-folder-with-a-long-name/T98_PRO_V2.1.3_release.vkb"), "T98_PRO");
    m_folder->writeUserConfig(m_package, QString(), kEveryOption);
    m_boxes = std::make_unique<MessageBoxRecorder>();
    m_role.emplace(g_nUserRole, 4);
}

// Lets the engine go before deleting the frame, and deletes the frame before the controller
// releases the engine; high contrast is switched off here because some tests switch it on and
// leave it set.
void ReadableScreenTest::cleanup()
{
    engine().letGo();
    delete m_frame;
    m_core->controller().ReleaseEngine();
    ContrastLook::Instance().SetHighContrast(false);
    m_role.reset();
    m_language.reset();
    m_boxes.reset();
    m_core.reset();
    m_folder.reset();
}

// The language override is set before the frame is built, so the frame is made in that language. A
// failed create or show ends the whole run through qFatal, not just the current test. Waiting for
// exposure gives the tests real geometry and painted widgets.
CMainFrame& ReadableScreenTest::openFrame(int language, QSize size)
{
    m_language.emplace(g_nLanguage, language);
    m_frame = new CMainFrame(m_core->controller());
    if (!m_frame->Create())
        qFatal("the main frame could not be created");
    m_frame->resize(size.isEmpty() ? m_frame->minimumSize() : size);
    m_frame->show();
    if (!QTest::qWaitForWindowExposed(m_frame))
        qFatal("the main frame was not shown");
    return *m_frame;
}

// PaintedPairs reads colours in the look in force, so the look is switched while the rows are
// built and the colours are fixed at that point, not when each row runs; it is set back to default
// afterwards. A row tag reads, for example, "high contrast, disabled list text".
void ReadableScreenTest::everyPaintedTextIsReadable_data()
{
    QTest::addColumn<bool>("highContrast");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<bool>("mustReach");
    for (bool high : {false, true}) {
        ContrastLook::Instance().SetHighContrast(high);
        for (const ColourPair& pair : PaintedPairs()) {
            QTest::addRow("%s, %s", high ? "high contrast" : "default", qPrintable(pair.name))
                << high << pair.text << pair.background << (high || pair.programsChoice);
        }
    }
    ContrastLook::Instance().SetHighContrast(false);
}

// The default look keeps the colours the design fixed; every colour the program
// chose itself, and every colour in the high-contrast look, reaches 4.5:1.
void ReadableScreenTest::everyPaintedTextIsReadable()
{
    QFETCH(QColor, text);
    QFETCH(QColor, background);
    QFETCH(bool, mustReach);
    const double ratio = ContrastLook::Ratio(text, background);
    if (mustReach) {
        QVERIFY2(ratio >= ContrastLook::kMinimumRatio,
                 qPrintable(QStringLiteral("%1 on %2: %3:1").arg(text.name(), background.name()).arg(ratio, 0, 'f', 2)));
    }
}

// Builds the pairs in the default look, then again in high contrast, and compares them index by
// index.
void ReadableScreenTest::highContrastKeepsTheHues()
{
    const QList<ColourPair> designed = PaintedPairs();
    ContrastLook::Instance().SetHighContrast(true);
    const QList<ColourPair> high = PaintedPairs();
    QCOMPARE(high.size(), designed.size());
    for (qsizetype i = 0; i < high.size(); ++i) {
        for (const auto& [before, after] : {std::pair(designed[i].text, high[i].text),
                                            std::pair(designed[i].background, high[i].background)}) {
            // The hue is compared only where it means something: the designed colour has a
            // saturation of at least 40 out of 255, and the high-contrast colour is neither near
            // black nor near white.
            if (before.hslSaturation() < 40 || after.lightness() < 20 || after.lightness() > 235)
                continue;
            // High contrast may change lightness, but a hue may move by at most 3 degrees.
            QVERIFY2(qAbs(before.hslHue() - after.hslHue()) <= 3,
                     qPrintable(designed[i].name + u' ' + before.name() + u' ' + after.name()));
        }
    }
    // The well-known worst case: a failure line on the cell page.
    const QColor error = CMessageLoggerDlg::LineColourOnPage(Rgb(lineColourRgb(LineError)));
    // Still in high contrast, which cleanup switches off: the error line must reach 4.5:1 and keep
    // red as its strongest channel.
    QVERIFY(ContrastLook::Ratio(error, CMessageLoggerDlg::Background()) >= 4.5);
    QVERIFY(error.red() > error.green() && error.red() > error.blue());
}

// Per language: the prompt list's two column headings and the settings list's two headings. The
// second prompt heading is also the list's accessible name.
void ReadableScreenTest::listsAreReadThroughAccessibility_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("promptHeadings");
    QTest::addColumn<QStringList>("settingsHeadings");
    QTest::newRow("english") << kEnglish << QStringList{"Time", "General Message"} << QStringList{"Item", "Value"};
    QTest::newRow("chinese") << kChinese << QStringList{"时间", "来自ZARV的提示"} << QStringList{"名称", "值"};
}

void ReadableScreenTest::listsAreReadThroughAccessibility()
{
    QFETCH(int, language);
    QFETCH(QStringList, promptHeadings);
    QFETCH(QStringList, settingsHeadings);
    openFrame(language);
    DownloadController& controller = m_core->controller();
    controller.LogMessage(QStringLiteral("Verify data file Ok!"), MessageSuccess);
    controller.LogMessage(QStringLiteral("Cell 3: download files failed!"), MessageError);

    QAccessibleInterface* prompt = QAccessible::queryAccessibleInterface(m_frame->PromptWnd()->List());
    QVERIFY(prompt);
    QCOMPARE(prompt->role(), QAccessible::Table);
    QCOMPARE(prompt->text(QAccessible::Name), promptHeadings[1]);
    QAccessibleTableInterface* table = prompt->tableInterface();
    QVERIFY(table);
    const GeneralMessageModel& messages = m_frame->PromptWnd()->Messages();
    QCOMPARE(table->rowCount(), messages.Count());
    QCOMPARE(table->columnCount(), 2);
    // The two messages just logged are expected as the last two rows, so new messages are appended
    // at the end.
    const int last = messages.Count() - 1;
    QCOMPARE(table->cellAt(last - 1, 1)->text(QAccessible::Name), QStringLiteral("Verify data file Ok!"));
    QCOMPARE(table->cellAt(last, 1)->text(QAccessible::Name), QStringLiteral("Cell 3: download files failed!"));
    QCOMPARE(table->cellAt(last, 0)->text(QAccessible::Name), messages.TimeText(last));
    QCOMPARE(table->columnDescription(0), promptHeadings[0]);
    QCOMPARE(table->columnDescription(1), promptHeadings[1]);
    QAccessibleTableCellInterface* cell = table->cellAt(last, 1)->tableCellInterface();
    QVERIFY(cell);
    QCOMPARE(cell->rowIndex(), last);
    QCOMPARE(cell->columnHeaderCells().first()->text(QAccessible::Name), promptHeadings[1]);
    QCOMPARE(prompt->child(0)->role(), QAccessible::ColumnHeader);
    QCOMPARE(prompt->child(1)->text(QAccessible::Name), promptHeadings[1]);
    // The children are the two heading cells first, then two cells per row. With two rows, last is
    // 1: cell (1, 1) is child (1 + 1) * 2 + 1 = 5, and the count is (2 + 1) * 2 = 6.
    QCOMPARE(prompt->indexOfChild(table->cellAt(last, 1)), (last + 1) * 2 + 1);
    QVERIFY(prompt->childCount() == (messages.Count() + 1) * 2);

    // The progress list: each cell's name and its percentage.
    engine().letGo();
    // Cell 5 set to 57 reads "57.00%", while untouched cell 2 reads "0.00%". The progress heading
    // is "Progress" in both languages.
    m_frame->panes().progressWindow->ShowCellProgress(5, 57, CellRunning, ShowForced);
    QAccessibleTableInterface* progress = QAccessible::queryAccessibleInterface(m_frame->TopPane()->GetProgressWnd()->List())->tableInterface();
    QVERIFY(progress);
    QCOMPARE(progress->rowCount(), kCellCount);
    QCOMPARE(progress->cellAt(5, 0)->text(QAccessible::Name), QStringLiteral("Cell 5"));
    QCOMPARE(progress->cellAt(5, 1)->text(QAccessible::Name), QStringLiteral("57.00%"));
    QCOMPARE(progress->cellAt(2, 1)->text(QAccessible::Name), QStringLiteral("0.00%"));
    QCOMPARE(progress->columnDescription(1), QStringLiteral("Progress"));

    // The settings list: the labels, the values and the headings.
    CListCtrlEx* settingsList = view().GetCommonSettingPage()->List();
    QAccessibleTableInterface* settings = QAccessible::queryAccessibleInterface(settingsList)->tableInterface();
    QVERIFY(settings);
    // Row 2 of the settings list holds the package path written into the user config by init.
    QCOMPARE(settings->rowCount(), CCommonSettingDlg::kRowCount);
    QCOMPARE(settings->columnDescription(0), settingsHeadings[0]);
    QCOMPARE(settings->columnDescription(1), settingsHeadings[1]);
    QCOMPARE(settings->cellAt(2, 1)->text(QAccessible::Name), m_package);
}

void ReadableScreenTest::longTextsFitAtTheSmallestSize_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("english") << kEnglish;
    QTest::newRow("chinese") << kChinese;
}

// At 800 x 600: the banner's whole line in a smaller font, the package path cut
// with an ellipsis but whole in its tooltip, the progress column without a
// horizontal scroll bar.
void ReadableScreenTest::longTextsFitAtTheSmallestSize()
{
    QFETCH(int, language);
    openFrame(language, QSize(800, 600));
    QCoreApplication::processEvents();
    CCommonSettingDlg* page = view().GetCommonSettingPage();
    // The banner's area inset by 3 pixels on each side is the width the text is fitted into.
    const QRect banner = page->BannerRect().adjusted(3, 0, -3, 0);
    const QString line = page->BannerText();
    QVERIFY(line.contains(QStringLiteral(" - <")));
    QCOMPARE(page->toolTip(), line);
    QCOMPARE(page->accessibleDescription(), line);
    QFont bannerFont;
    bannerFont.setPixelSize(24);
    bannerFont.setBold(true);
    // Starting from a bold 24-pixel font, the check passes if the whole line fits. It also passes
    // if the fitting reached kSmallestPixelSize, where the text may still be cut.
    const QFont fitted = BannerPainter::FittedFont(bannerFont, line, banner.width());
    QVERIFY(QFontMetrics(fitted).horizontalAdvance(line) <= banner.width()
            || fitted.pixelSize() == BannerPainter::kSmallestPixelSize);
    QVERIFY(BannerPainter::FittedText(fitted, line, banner.width()) == line
            || fitted.pixelSize() == BannerPainter::kSmallestPixelSize);

    CListCtrlEx* settings = page->List();
    const int packageRow = 2;
    QCOMPARE(settings->item(packageRow, 1)->toolTip(), m_package);
    // The path is wider than its cell, yet no horizontal scroll bar shows and the cell ends inside
    // the viewport, so the column is not widened to fit the text.
    const QRect pathCell = *settings->GetCellRect(packageRow, 1);
    QVERIFY2(settings->fontMetrics().horizontalAdvance(m_package) > pathCell.width(), "the path should not fit here");
    QVERIFY(!settings->horizontalScrollBar()->isVisible());
    QVERIFY(pathCell.right() < settings->viewport()->width());

    // A general message too long for its column: whole in the tooltip and to accessibility.
    const QString message = QStringLiteral("The download screen dump has been saved at: ") + m_package + m_package;
    m_core->controller().LogMessage(message, MessageInformation);
    CMessageListView* messages = m_frame->PromptWnd()->List();
    const int row = messages->Model().Count() - 1;
    // Viewport y of the last row is row times row height minus the scroll offset, plus 2 pixels to
    // land inside it. For example, row 9 at 20 pixels with no scroll gives 182.
    const QPoint inRow(150, row * messages->RowHeight() - messages->verticalScrollBar()->value() + 2);
    // A tooltip help event sent straight to the viewport stands for hovering there. QTRY_COMPARE
    // waits for the tooltip to appear.
    QHelpEvent help(QEvent::ToolTip, inRow, messages->viewport()->mapToGlobal(inRow));
    QCoreApplication::sendEvent(messages->viewport(), &help);
    QTRY_COMPARE(QToolTip::text(), message);
    QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(messages)->tableInterface();
    QCOMPARE(table->cellAt(row, 1)->text(QAccessible::Name), message);

    CListCtrlEx* progress = m_frame->TopPane()->GetProgressWnd()->List();
    QVERIFY(!progress->horizontalScrollBar()->isVisible());
    QVERIFY(progress->columnViewportPosition(1) + progress->columnWidth(1) <= progress->viewport()->width());
    // The progress column must stay at least 60 pixels wide and end inside the viewport.
    QVERIFY(progress->columnWidth(1) >= 60);
}

void ReadableScreenTest::aFailedCellShowsFailedAtZero()
{
    // Cell 3 failed at 0 and cell 4 running at 0 are sampled at the same point of the bar. Only
    // the failed one shows the failed rest colour; the running one shows the list's base colour.
    openFrame(1);
    m_frame->panes().progressWindow->ShowCellProgress(3, 0, CellFailed, ShowForced);
    m_frame->panes().progressWindow->ShowCellProgress(4, 0, CellRunning, ShowForced);
    CListCtrlEx* progress = m_frame->TopPane()->GetProgressWnd()->List();
    const QImage picture = progress->viewport()->grab().toImage();
    const auto barColourAt = [&](int row) {
        // The image square is taken to be as wide as the row is high, so cell.height() skips it.
        const QRect cell = *progress->GetCellRect(row, 1);
        // Between the image's square and the centred percentage.
        return picture.pixelColor(cell.left() + cell.height() + 10, cell.center().y());
    };
    QCOMPARE(barColourAt(3), ListCellPainter::FailedRest());
    QCOMPARE(barColourAt(4), progress->palette().color(QPalette::Base));
}

void ReadableScreenTest::noProgressRowStaysSelected()
{
    openFrame(1);
    CListCtrlEx* progress = m_frame->TopPane()->GetProgressWnd()->List();
    // Clicking the centre of row 2's progress cell must leave no selected row.
    QTest::mouseClick(progress->viewport(), Qt::LeftButton, {}, progress->GetCellRect(2, 1)->center());
    QVERIFY(progress->selectionModel()->selectedRows().isEmpty());
}

void ReadableScreenTest::profileBoxesStandBelowTheirGroupTitles_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("english") << kEnglish;
    QTest::newRow("chinese") << kChinese;
}

void ReadableScreenTest::profileBoxesStandBelowTheirGroupTitles()
{
    QFETCH(int, language);
    // Builds the settings dialog on its own, without the main frame, so the language override is
    // set here instead of in openFrame.
    m_language.emplace(g_nLanguage, language);
    CConfigDlg dialog(m_core->controller());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Ctrl+Tab moves from the first page to the profile page, which has index 1.
    QTest::keyClick(&dialog, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(dialog.CurrentPage(), 1);
    CSetProfileDlg* profile = dialog.ProfilePage();
    QVERIFY(profile->isVisible());
    const QList<QGroupBox*> groups = profile->findChildren<QGroupBox*>();
    QCOMPARE(groups.size(), 3);
    int placed = 0;
    for (QCheckBox* box : profile->findChildren<QCheckBox*>()) {
        for (QGroupBox* group : groups) {
            // A check box belongs to each group that holds its centre, so placed counts box and
            // group pairs.
            if (!group->geometry().contains(box->geometry().center()))
                continue;
            // contentsRect is in the group's own coordinates; adding group->y() gives where the
            // title ends, in the same coordinates as geometry().
            const int titleBottom = group->y() + group->contentsRect().top();
            QVERIFY2(box->y() >= titleBottom,
                     qPrintable(QStringLiteral("%1 at %2, title ends at %3").arg(box->text()).arg(box->y()).arg(titleBottom)));
            QVERIFY(group->geometry().contains(box->geometry()));
            ++placed;
        }
    }
    // Passes when the number of box and group pairs equals kFlagCount.
    QCOMPARE(placed, CSetProfileDlg::kFlagCount);
}

// The general list and a cell page at the end follow new lines, and stay at the
// end, the last line whole, through a resize; scrolled up they stay put.
void ReadableScreenTest::listsFollowTheNewestLineUnlessScrolledUp()
{
    CMainFrame& frame = openFrame(1);
    DownloadController& controller = m_core->controller();
    CMessageListView* list = frame.PromptWnd()->List();
    view().SelectPage(1);
    QTextEdit* page = view().GetMessageLoggerPage()->Page(0);
    // Each call logs one general line and one cell-0 line per step. It then handles posted events,
    // so queued appends reach the views before the scroll bars are read.
    const auto add = [&](int count) {
        for (int i = 0; i < count; ++i) {
            controller.LogMessage(QStringLiteral("general line %1").arg(i), MessageInformation);
            controller.CellMessage(0, QStringLiteral("cell line %1").arg(i), LineProgress);
        }
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };
    // Requires a maximum above 0, so a list that cannot scroll is not counted as following; 200
    // lines make both views scroll.
    const auto atEnd = [](QAbstractScrollArea* area) {
        const QScrollBar* bar = area->verticalScrollBar();
        return bar->maximum() > 0 && bar->value() == bar->maximum();
    };
    add(200);
    QTRY_VERIFY(atEnd(list));
    QTRY_VERIFY(atEnd(page));

    frame.resize(1000, 700);
    QCoreApplication::processEvents();
    QTRY_VERIFY(atEnd(list));
    QTRY_VERIFY(atEnd(page));
    // The last row whole at the bottom.
    const int lastTop = (list->Model().Count() - 1) * list->RowHeight() - list->verticalScrollBar()->value();
    // After the resize, the last row's bottom meets the viewport's bottom exactly, so the row is
    // whole and not cut.
    QCOMPARE(lastTop + list->RowHeight(), list->viewport()->height());

    // Half way up, new lines and a resize must leave both scroll positions unchanged.
    for (QAbstractScrollArea* area : {static_cast<QAbstractScrollArea*>(list), static_cast<QAbstractScrollArea*>(page)})
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum() / 2);
    const int listAt = list->verticalScrollBar()->value();
    const int pageAt = page->verticalScrollBar()->value();
    add(20);
    frame.resize(1100, 760);
    QCoreApplication::processEvents();
    QCOMPARE(list->verticalScrollBar()->value(), listAt);
    QCOMPARE(page->verticalScrollBar()->value(), pageAt);

    // Back at the end, it follows again.
    for (QAbstractScrollArea* area : {static_cast<QAbstractScrollArea*>(list), static_cast<QAbstractScrollArea*>(page)})
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    add(20);
    QTRY_VERIFY(atEnd(list));
    QTRY_VERIFY(atEnd(page));
}

void ReadableScreenTest::screenshotsInBothLooks_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QSize>("size");
    QTest::newRow("english-800x600") << kEnglish << QSize(800, 600);
    QTest::newRow("chinese-800x600") << kChinese << QSize(800, 600);
    QTest::newRow("english-1280x800") << kEnglish << QSize(1280, 800);
    QTest::newRow("chinese-1280x800") << kChinese << QSize(1280, 800);
}

// A cell page with a line of every colour, a failed and a passed cell, in each
// look, kept for a person to look at.
void ReadableScreenTest::screenshotsInBothLooks()
{
    QFETCH(int, language);
    QFETCH(QSize, size);
    CMainFrame& frame = openFrame(language, size);
    DownloadController& controller = m_core->controller();
    // One cell line per colour type, converted with LineColour.
    for (int type : {LineInformation, LineProgress, LineSuccess, LineError})
        controller.CellMessage(0, QStringLiteral("a line of colour %1").arg(type), LineColour(type));
    controller.LogMessage(QStringLiteral("Verify data file Ok!"), MessageSuccess);
    controller.LogMessage(QStringLiteral("Cell 3: download files failed!"), MessageError);
    // Cell 3 failed at 0, cell 4 passed at 100 and cell 5 running at 42 put the three bar colours
    // on screen at once.
    frame.panes().progressWindow->ShowCellProgress(3, 0, CellFailed, ShowForced);
    frame.panes().progressWindow->ShowCellProgress(4, 100, CellPassed, ShowForced);
    frame.panes().progressWindow->ShowCellProgress(5, 42, CellRunning, ShowForced);
    // Each look shows pages 1 then 0; posted events are handled first so the grab shows the look
    // in force.
    for (bool high : {false, true}) {
        ContrastLook::Instance().SetHighContrast(high);
        for (int page : {1, 0}) {
            view().SelectPage(page);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            // For example, "english-800x600-high-page1". save returns an empty string when nothing
            // was saved.
            const QString name = QStringLiteral("%1-%2-page%3").arg(QString::fromLatin1(QTest::currentDataTag()),
                                                                  high ? QStringLiteral("high") : QStringLiteral("default"))
                                     .arg(page);
            QVERIFY(!Screenshots::save(frame, QStringLiteral("screen-looks"), name).isEmpty());
        }
    }
}

// QTEST_MAIN makes the application and runs the slots, calling init before each one and cleanup
// after it. The moc include is needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(ReadableScreenTest)
#include "ReadableScreenTest.moc"
