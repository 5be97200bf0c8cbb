// The settings view with its two pages, made as the layout frame makes it, in a
// program folder of the test's own with the delivered resource library.
#include "common/ProcessGlobals.h"
#include "platform/ScopedOverride.h"
#include "records/MessageLoggerModel.h"
#include "tests/download/SessionFolder.h"
#include "tests/support/ManualClock.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/views/AccessibleName.h"
#include "views/DownloadInfoWnd.h"
#include "views/DownloadSettingsView.h"
#include "views/config/CommonSettingDlg.h"
#include "views/records/MessageLoggerDlg.h"
#include "widgets/FlatSplitterWnd.h"
#include "widgets/ListCtrlEx.h"
#include "widgets/tabctrl/TabItem.h"

#include <QAccessible>
#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <memory>
#include <optional>

// Each test builds its own session folder in init and a fresh frame through makeView, which also
// pins the language and role globals first. cleanup destroys the frame before the folder and the
// overrides, so the view is gone before the files and globals it read are restored.
class SettingsViewTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void textsByLanguageAtCreation_data();
    void textsByLanguageAtCreation();
    void selectPage_data();
    void selectPage();
    void frameGivesTheViewItsWholeClientArea();

    void bannerByRole_data();
    void bannerByRole();
    void rowsFromUserConfigAndRefusedRows();
    void missingFilesAreReported();

    void shownLinesMirrorTheModel();
    void showPageSwitchesAndFillsThePage();
    void pageScrollsToTheNewestLine();
    void clearingACellEmptiesItsPage();

private:
    // Overrides g_nLanguage and g_nUserRole before the frame exists, because the view takes its
    // texts and role from them at creation. Returns null if Create fails. Otherwise the frame is
    // sized to 700x420 and shown, so the visibility and geometry checks see a laid-out window.
    std::unique_ptr<CDownloadInfoWnd> makeFrame(int language, int role = 3);
    // Keeps the frame in m_frame so the returned view outlives the call; a second call destroys
    // the earlier frame. Returns null when the frame could not be made.
    CDownloadSettingsView* makeView(int language, int role = 3);

    std::unique_ptr<SessionFolder> m_folder;
    std::unique_ptr<MessageBoxRecorder> m_boxes;
    std::unique_ptr<CDownloadInfoWnd> m_frame;
    // The overrides are optional so that resetting them in cleanup restores the globals; emplace
    // replaces an earlier override when makeView is called twice in one test.
    std::optional<ScopedOverride<QString>> m_version;
    std::optional<ScopedOverride<int32_t>> m_language;
    std::optional<ScopedOverride<int32_t>> m_role;
};

namespace {

// Expected both in the catalogue version row and between the angle brackets of the version line.
const QString kCatalogueVersion = QStringLiteral("V2.4.1_170308_05");

// Reads the tab texts in strip order, so a comparison checks the order of the titles as well as
// their text.
QStringList tabTitles(const CDownloadSettingsView& view)
{
    QStringList titles;
    for (int i = 0; i < view.GetTabStrip()->GetCount(); ++i)
        titles << view.GetTabStrip()->GetTab(i)->GetText();
    return titles;
}

// Collects one column's text for every row; gives an empty list when the list has no rows.
QStringList column(const ListCtrlEx::CListCtrlEx& list, int column)
{
    QStringList texts;
    for (int row = 0; row < list.rowCount(); ++row)
        texts << list.GetItemText(row, column);
    return texts;
}

} // namespace

// The resource library is copied in because the view loads its configuration from it;
// missingFilesAreReported removes it to get the load error. The user config supplies the package
// and image paths that rowsFromUserConfigAndRefusedRows reads back.
void SettingsViewTest::init()
{
    m_folder = std::make_unique<SessionFolder>();
    QVERIFY(m_folder->copyResourceLibrary());
    m_folder->writeUserConfig(QStringLiteral("/station/packages/A1.vkb"), QStringLiteral("/station/gps.img"));
    // The recorder exists before any view is made, so message boxes raised during creation are
    // captured.
    m_boxes = std::make_unique<MessageBoxRecorder>();
    m_version.emplace(SoftwareVersionSlot(), QString());
}

// The frame goes first, while the folder and overridden globals it may still use are in place.
void SettingsViewTest::cleanup()
{
    m_frame.reset();
    m_boxes.reset();
    m_folder.reset();
    m_version.reset();
    m_language.reset();
    m_role.reset();
}

std::unique_ptr<CDownloadInfoWnd> SettingsViewTest::makeFrame(int language, int role)
{
    // These must be set before the frame is constructed; setting them afterwards would not change
    // texts already built.
    m_language.emplace(g_nLanguage, language);
    m_role.emplace(g_nUserRole, role);
    auto frame = std::make_unique<CDownloadInfoWnd>();
    if (!frame->Create(nullptr))
        return nullptr;
    frame->resize(700, 420);
    frame->show();
    return frame;
}

CDownloadSettingsView* SettingsViewTest::makeView(int language, int role)
{
    m_frame = makeFrame(language, role);
    return m_frame ? m_frame->GetDownloadSettingsView() : nullptr;
}

void SettingsViewTest::textsByLanguageAtCreation_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("tabs");
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("cellPage");

    // The default role 3 is expected to appear as Developer (English) or 研发 (Chinese) in the first
    // row's value column. The tab font changes from 12 to 13 pixels with the face.
    QTest::newRow("English") << kEnglish << QStringList{"Common Settings", "Message Logger", "Station"} << "Arial" << 12
                             << QStringList{"Item", "Value"}
                             << QStringList{"User:", "Download Device:", "VKB File Path:", "Resource File Path:",
                                    "ZARV Software Version:"}
                             << "Developer" << "CELL0 messages";
    QTest::newRow("Chinese") << kChinese << QStringList{"通用信息", "下载消息记录", "工位统计"} << "微软雅黑" << 13
                             << QStringList{"名称", "值"}
                             << QStringList{"用户:", "下载设备:", "VKB文件路径:", "资源文件路径:", "ZARV软件版本:"}
                             << "研发" << "CELL0 消息";
}

void SettingsViewTest::textsByLanguageAtCreation()
{
    QFETCH(int, language);
    QFETCH(QStringList, tabs);
    QFETCH(QString, face);
    QFETCH(int, pixels);
    QFETCH(QStringList, headers);
    QFETCH(QStringList, labels);
    QFETCH(QString, role);
    QFETCH(QString, cellPage);

    CDownloadSettingsView* view = makeView(language);
    QVERIFY(view);
    QCOMPARE(tabTitles(*view), tabs);
    // Both the normal and the selected tab font must carry the same bold face and pixel size, so
    // switching tabs never changes the text size.
    for (const QFont& font : {view->GetTabStrip()->GetFontNormal(), view->GetTabStrip()->GetFontSelect()}) {
        QCOMPARE(font.family(), face);
        QCOMPARE(font.pixelSize(), pixels);
        QCOMPARE(font.weight(), QFont::Bold);
    }
    QCOMPARE(view->GetTabStrip()->objectName(), QStringLiteral("id59648"));
    // Right after creation the Common Settings tab is the selected one.
    QCOMPARE(view->GetTabStrip()->GetSel(), view->GetCommonSettingTab());

    CCommonSettingDlg* common = view->GetCommonSettingPage();
    CMessageLoggerDlg* logger = view->GetMessageLoggerPage();
    QCOMPARE(common->objectName(), QStringLiteral("id3092"));
    QCOMPARE(logger->objectName(), QStringLiteral("id3093"));
    // Both pages are children of the tab strip, so the strip decides where they are placed and
    // which one is shown.
    QCOMPARE(common->parentWidget(), view->GetTabStrip());
    QCOMPARE(logger->parentWidget(), view->GetTabStrip());
    const ListCtrlEx::CListCtrlEx& list = *common->List();
    QCOMPARE(list.objectName(), QStringLiteral("id1016"));
    QCOMPARE(list.horizontalHeaderItem(0)->text(), headers[0]);
    QCOMPARE(list.horizontalHeaderItem(1)->text(), headers[1]);
    QCOMPARE(column(list, 0), labels);
    // The value of row 0 is the user's role text, taken from the role override.
    QCOMPARE(list.GetItemText(0, 1), role);

    // What an accessibility client reads: the tabs, then each page and list by name.
    QAccessibleInterface* strip = QAccessible::queryAccessibleInterface(view->GetTabStrip());
    // Only the first two tabs are read through accessibility; the first must report itself
    // selected, matching the selection checked above.
    QCOMPARE(strip->role(), QAccessible::PageTabList);
    QCOMPARE(strip->child(0)->text(QAccessible::Name), tabs[0]);
    QCOMPARE(strip->child(1)->text(QAccessible::Name), tabs[1]);
    QVERIFY(strip->child(0)->state().selected);
    QCOMPARE(AccessibleName(common), tabs[0]);
    QCOMPARE(AccessibleName(logger), tabs[1]);
    QVERIFY(!AccessibleName(common->List()).isEmpty());
    // The first cell page of the logger is named with the language's cell page text.
    QCOMPARE(AccessibleName(logger->Page(0)), cellPage);
}

void SettingsViewTest::selectPage_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("logger");
    // Indices 2 and -1 are outside the two pages; both rows expect the view to fall back to Common
    // Settings, the same as index 0.
    QTest::newRow("0: Common Settings") << 0 << false;
    QTest::newRow("1: Message Logger") << 1 << true;
    QTest::newRow("2: Common Settings") << 2 << false;
    QTest::newRow("-1: Common Settings") << -1 << false;
}

void SettingsViewTest::selectPage()
{
    QFETCH(int, index);
    QFETCH(bool, logger);
    CDownloadSettingsView* view = makeView(1);
    // Start from the other page, so every row is a change.
    view->SelectPage(logger ? 0 : 1);
    view->SelectPage(index);

    TabItem* selected = view->GetTabStrip()->GetSel();
    QCOMPARE(selected->GetText(), logger ? QStringLiteral("Message Logger") : QStringLiteral("Common Settings"));
    QWidget* shown = logger ? static_cast<QWidget*>(view->GetMessageLoggerPage()) : view->GetCommonSettingPage();
    QWidget* hidden = logger ? static_cast<QWidget*>(view->GetCommonSettingPage()) : view->GetMessageLoggerPage();
    QVERIFY(shown->isVisible());
    QVERIFY(!hidden->isVisible());
    // The shown page must lie inside the strip's window area, so it never covers the tabs.
    QVERIFY(view->GetTabStrip()->GetWindowsArea().contains(shown->geometry()));
}

// The splitter has a bar size of 1. For every size the view is inset one pixel on each side:
// 700x420 gives QRect(1, 1, 698, 418), and the tab strip then fills the view from its own origin
// at 698x418.
void SettingsViewTest::frameGivesTheViewItsWholeClientArea()
{
    m_frame = makeFrame(1);
    CFlatSplitterWnd* splitter = m_frame->GetSplitter();
    QCOMPARE(splitter->objectName(), QStringLiteral("id59648"));
    QCOMPARE(splitter->GetBarSize(), 1);
    for (QSize size : {QSize(700, 420), QSize(300, 120), QSize(1000, 650)}) {
        m_frame->resize(size);
        const QRect inside = QRect(QPoint(0, 0), size).adjusted(1, 1, -1, -1);
        QCOMPARE(m_frame->GetDownloadSettingsView()->geometry(), inside);
        QCOMPARE(m_frame->GetDownloadSettingsView()->GetTabStrip()->geometry(), QRect(QPoint(0, 0), inside.size()));
    }
}

void SettingsViewTest::bannerByRole_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("versionLine");
    QTest::addColumn<QString>("banner");
    QTest::addColumn<QColor>("left");
    QTest::addColumn<QColor>("right");

    // In the SMT rows the banner shows this erase warning instead of the version line, whatever
    // the language; for every other role the banner equals the version line.
    const QString warning = QStringLiteral("将会擦除所有参数（包括NV），请谨慎使用！");
    const QString english = QStringLiteral("Software Version:  %1 - <") + kCatalogueVersion + u'>';
    const QString chinese = QStringLiteral("软件版本:  %1 - <") + kCatalogueVersion + u'>';
    // left and right are the expected colours at the two ends of the banner's bottom row, one pair
    // per role.
    QTest::newRow("SMT, English: erase warning") << kEnglish << int(Role::SMT) << english.arg("SMT") << warning << QColor(248, 7, 11) << QColor(251, 171, 172);
    QTest::newRow("SMT, Chinese: erase warning") << kChinese << int(Role::SMT) << chinese.arg("SMT") << warning << QColor(248, 7, 11) << QColor(251, 171, 172);
    QTest::newRow("Assembly") << kEnglish << int(Role::Assembly) << english.arg("Assembly") << english.arg("Assembly") << QColor(153, 200, 255) << QColor(180, 214, 255);
    QTest::newRow("Developer") << kEnglish << int(Role::Developer) << english.arg("Developer") << english.arg("Developer") << QColor(251, 162, 49) << QColor(253, 224, 96);
    QTest::newRow("Customer, Chinese") << kChinese << int(Role::Customer) << chinese.arg("客服") << chinese.arg("客服") << QColor(132, 192, 47) << QColor(167, 217, 65);
    QTest::newRow("Administrator") << kEnglish << int(Role::Administrator) << english.arg("Administrator") << english.arg("Administrator") << QColor(128, 128, 255) << QColor(180, 180, 255);
}

void SettingsViewTest::bannerByRole()
{
    QFETCH(int, language);
    QFETCH(int, role);
    QFETCH(QString, versionLine);
    QFETCH(QString, banner);
    QFETCH(QColor, left);
    QFETCH(QColor, right);

    CCommonSettingDlg* page = makeView(language, role)->GetCommonSettingPage();
    QCOMPARE(page->BannerText(), banner);
    // The version line follows the pattern "Software Version:  <role> - <catalogue version>", with
    // two spaces after the colon; the Chinese line uses its own prefix and role name.
    QCOMPARE(SoftwareVersionText(), versionLine);
    QCOMPARE(page->RowValue(CCommonSettingDlg::RowCatalogueVersion), kCatalogueVersion);

    const QRect rect = page->BannerRect();
    // The banner keeps a 5-pixel margin on the left, top and right and is 35 pixels tall.
    QCOMPARE(rect, QRect(5, 5, page->width() - 10, 35));
    const QImage image = page->grab().toImage();
    // Samples the bottom row at both ends. Only red and blue are compared, each within 2, so small
    // shading differences do not fail the test.
    const QColor leftEdge = image.pixelColor(rect.left(), rect.bottom());
    const QColor rightEdge = image.pixelColor(rect.right(), rect.bottom());
    QVERIFY2(qAbs(leftEdge.red() - left.red()) <= 2 && qAbs(leftEdge.blue() - left.blue()) <= 2, qPrintable(leftEdge.name()));
    QVERIFY2(qAbs(rightEdge.red() - right.red()) <= 2 && qAbs(rightEdge.blue() - right.blue()) <= 2, qPrintable(rightEdge.name()));
    // The list starts at y 45, which is the banner's 5 + 35 plus a 5-pixel gap. QRect corners are
    // inclusive, so a right edge of width - 6 leaves the last 5 columns free; the bottom edge
    // works the same way.
    QCOMPARE(page->List()->geometry(), QRect(QPoint(5, 45), QPoint(page->width() - 6, page->height() - 6)));
}

void SettingsViewTest::rowsFromUserConfigAndRefusedRows()
{
    CCommonSettingDlg* page = makeView(1)->GetCommonSettingPage();
    QCOMPARE(page->RowValue(CCommonSettingDlg::RowPackage), QStringLiteral("/station/packages/A1.vkb"));
    QCOMPARE(page->RowValue(CCommonSettingDlg::RowImage), QStringLiteral("/station/gps.img"));
    // The list has rows 0 to 4, so rows 5 and -1 are refused and no row is added; the count stays
    // at 5.
    QVERIFY(!page->SetRowValue(5, QStringLiteral("nowhere")));
    QVERIFY(!page->SetRowValue(-1, QStringLiteral("nowhere")));
    QCOMPARE(page->List()->rowCount(), 5);
    QVERIFY(page->SetRowValue(CCommonSettingDlg::RowDevice, QStringLiteral("A1")));
    QCOMPARE(page->RowValue(CCommonSettingDlg::RowDevice), QStringLiteral("A1"));

    // Empty paths leave their rows empty.
    m_frame.reset();
    // The previous frame was destroyed just above, so the view made next reads this rewritten
    // config when it is created.
    m_folder->writeUserConfig(QString(), QString());
    page = makeView(1)->GetCommonSettingPage();
    QCOMPARE(page->RowValue(CCommonSettingDlg::RowPackage), QString());
    QCOMPARE(page->RowValue(CCommonSettingDlg::RowImage), QString());
    // Empty paths are not an error; no message box is raised for them.
    QCOMPARE(m_boxes->texts(), QStringList());
}

void SettingsViewTest::missingFilesAreReported()
{
    m_folder->removeUserConfig();
    QFile::remove(m_folder->path() + QStringLiteral("libSorrel.so"));
    CCommonSettingDlg* page = makeView(1, 2)->GetCommonSettingPage();
    // Two boxes are raised, one for the missing user config and one for the missing library. The
    // second names the configuration resource inside the library.
    QCOMPARE(m_boxes->texts().size(), 2);
    QVERIFY2(m_boxes->texts()[1].startsWith(QStringLiteral("Could not load: res://Sorrel.dll//ZARV_CONFIG.xml")),
        qPrintable(m_boxes->texts()[1]));
    // Role 2 shows as Assembly and is not SMT, so the banner is the version line. Its brackets are
    // empty because no catalogue version could be read.
    QCOMPARE(page->BannerText(), QStringLiteral("Software Version:  Assembly - <>"));
    QCOMPARE(page->RowValue(CCommonSettingDlg::RowCatalogueVersion), QString());
    QCOMPARE(page->RowValue(CCommonSettingDlg::RowUser), QStringLiteral("Assembly"));
}

void SettingsViewTest::shownLinesMirrorTheModel()
{
    // The fixed clock makes every line's time prefix 09:05:07.
    ManualClock clock(QDateTime(QDate(2026, 3, 1), QTime(9, 5, 7)));
    CMessageLoggerDlg* logger = makeView(1)->GetMessageLoggerPage();
    MessageLoggerModel& model = logger->Model();
    model.AppendCellMessage(2, QStringLiteral("Download Started..."), lineColourRgb(LineProgress));
    // The line given kRecordLineRgb does not appear on the page; only the progress and error lines
    // are expected below.
    model.AppendCellMessage(2, QStringLiteral("SN=abc123"), kRecordLineRgb);
    model.AppendCellMessage(2, QStringLiteral("failed"), lineColourRgb(LineError));
    // Lines reach the page together when the event loop comes round.
    QVERIFY(logger->Page(2)->document()->isEmpty());
    // Lines reach the page through a posted event, so they appear only after this flush.
    QCoreApplication::sendPostedEvents();

    const QTextDocument* page = logger->Page(2)->document();
    QCOMPARE(page->toPlainText(), QStringLiteral("09:05:07  CELL2: Download Started...\n09:05:07  CELL2: failed\n"));
    QCOMPARE(logger->Page(0)->document()->toPlainText(), QString());
    // Block 1 holds "failed", because the record line was left out, so this reads the error line's
    // format.
    const QTextCharFormat format = page->findBlockByNumber(1).begin().fragment().charFormat();
    const RgbColour error = lineColourRgb(LineError);
    QCOMPARE(format.foreground().color(), QColor(error.red, error.green, error.blue));
    // Shown lines use 11.25 points at normal weight on a dark (48, 48, 48) read-only page.
    QCOMPARE(format.fontPointSize(), 11.25);
    QCOMPARE(format.fontWeight(), int(QFont::Normal));
    QCOMPARE(logger->Page(2)->palette().color(QPalette::Base), QColor(48, 48, 48));
    QVERIFY(logger->Page(2)->isReadOnly());
    // Each cell's page has its own object name; cells 0, 2 and 7 are checked.
    QCOMPARE(logger->Page(2)->objectName(), QStringLiteral("id1023"));
    QCOMPARE(logger->Page(0)->objectName(), QStringLiteral("id1017"));
    QCOMPARE(logger->Page(7)->objectName(), QStringLiteral("id1028"));
}

void SettingsViewTest::showPageSwitchesAndFillsThePage()
{
    CDownloadSettingsView* view = makeView(1);
    view->SelectPage(1);
    CMessageLoggerDlg* logger = view->GetMessageLoggerPage();
    // Cell 0's page is the one shown when the logger page is first selected.
    QVERIFY(logger->Page(0)->isVisible());
    // Showing a page hides every other cell page, so exactly one is visible.
    logger->Model().ShowPage(5);
    for (int cell = 0; cell < kCellCount; ++cell)
        QCOMPARE(logger->Page(cell)->isVisible(), cell == 5);
    QCOMPARE(logger->CurrentPage(), 5);
    // The shown page is inset 5 pixels inside the logger, and the inset is kept after the frame is
    // resized.
    QCOMPARE(logger->Page(5)->geometry(), logger->rect().adjusted(5, 5, -5, -5));
    m_frame->resize(900, 500);
    QCOMPARE(logger->Page(5)->geometry(), logger->rect().adjusted(5, 5, -5, -5));
    // Cell 9 has no page, so the request is ignored and page 5 stays current.
    logger->Model().ShowPage(9);
    QCOMPARE(logger->CurrentPage(), 5);
}

void SettingsViewTest::pageScrollsToTheNewestLine()
{
    CDownloadSettingsView* view = makeView(1);
    view->SelectPage(1);
    CMessageLoggerDlg* logger = view->GetMessageLoggerPage();
    // The page must follow the newest line to the bottom. QTRY_VERIFY polls because the lines
    // arrive through the event loop.
    for (int i = 0; i < 200; ++i)
        logger->Model().AppendCellMessage(0, QStringLiteral("line %1").arg(i), lineColourRgb(LineProgress));
    QScrollBar* bar = logger->Page(0)->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0 && bar->value() == bar->maximum());
}

void SettingsViewTest::clearingACellEmptiesItsPage()
{
    CMessageLoggerDlg* logger = makeView(1)->GetMessageLoggerPage();
    logger->Model().AppendCellMessage(4, QStringLiteral("one"), lineColourRgb(LineProgress));
    logger->Model().AppendCellMessage(3, QStringLiteral("kept"), lineColourRgb(LineProgress));
    QCoreApplication::sendPostedEvents();
    // This line is still queued, not yet on the page, when the cell is cleared.
    logger->Model().AppendCellMessage(4, QStringLiteral("not yet on the page"), lineColourRgb(LineProgress));
    // Clearing also drops the queued line, and cell 3's page is left as it is.
    logger->Model().ClearCellPage(4);
    QCoreApplication::sendPostedEvents();
    QVERIFY(logger->Page(4)->document()->isEmpty());
    QVERIFY(!logger->Page(3)->document()->isEmpty());
    logger->Model().AppendCellMessage(4, QStringLiteral("two"), lineColourRgb(LineProgress));
    QCoreApplication::sendPostedEvents();
    QVERIFY(logger->Page(4)->document()->toPlainText().endsWith(QStringLiteral("CELL4: two\n")));
    // Two blocks: the "two" line and the empty block after its closing newline.
    QCOMPARE(logger->Page(4)->document()->blockCount(), 2);
}

QTEST_MAIN(SettingsViewTest)
#include "SettingsViewTest.moc"
