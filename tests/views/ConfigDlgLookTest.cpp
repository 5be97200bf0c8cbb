/*
 * Drives the dialog through ConfigDlgFixture and checks what it shows. Texts are read from
 * controls found by id, in a fixed order, and compared against each language's table; the banner
 * is checked against the version the product catalogue reads; sizes and geometry are checked after
 * resizing; screenshots are saved for people, along with a check that neither note is cut.
 */
#include "common/ProcessGlobals.h"
#include "config/ProductCatalogue.h"
#include "tests/app/AppImages.h"
#include "tests/views/ConfigDlgFixture.h"
#include "views/config/ConfigDlg.h"
#include "views/config/SelDownFileDlg.h"
#include "widgets/ColorStaticST.h"
#include "widgets/ListCtrlEx.h"
#include "widgets/tabctrl/TabCtrl.h"
#include "widgets/tabctrl/TabItem.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

// The configuration dialog as it looks: its texts in both languages, the
// banner without a catalogue, its size and layout, and its pictures.
class ConfigDlgLookTest : public ConfigDlgFixture {
    Q_OBJECT

private slots:
    void showsItsTextsInTheLanguage_data();
    void showsItsTextsInTheLanguage();
    void missingCatalogueLeavesTheBannerWithoutVersion();
    void cannotBeMadeSmallerThan600By480();
    void keepsItsLayoutWhenResized();
    void screenshotsOfBothPages_data();
    void screenshotsOfBothPages();
};

void ConfigDlgLookTest::showsItsTextsInTheLanguage_data()
{
    QTest::addColumn<int32_t>("language");
    QTest::addColumn<QStringList>("texts");
    // Title, tabs, buttons, labels, log header, groups, boxes, notes.
    QTest::newRow("english") << kEnglish
        << QStringList{"Download Configuration", "Set Download Files", "Download setting", "Apply", "Cancel",
               "Please select VKB file:", "Please select PreResource file:", "Verify Download Files Log",
               "Configure download files", "Configure control features", "Configure download areas",
               "Download VKB File", "Download RES image", "Check device name", "Check eMMC CID", "Check fuse info",
               "Check instruments info", "Download LK", "Download System", "Download Userdata",
               "These configuration only support Qualcomm platform.",
               "Invalid in Velmar 2.0 (download system or download userdata)"};
    // Same order as the English row, so each index names the same control in both languages.
    QTest::newRow("chinese") << kChinese
        << QStringList{"下载配置", "设置下载文件", "下载配置", "应用", "取消", "请选择VKB文件路径：",
               "请选择预装资源文件：", "校验下载文件记录", "下载文件配置", "下载防呆配置", "下载分区配置",
               "下载VKB文件", "下载资源文件", "机型防呆", "eMMC固件防呆", "熔丝防呆", "器件兼容防呆", "下载LK分区",
               "下载System分区", "下载Userdata分区", "此配置页仅限高通平台使用",
               "使用Velmar 2.0打包時此項失效(是否下載system,userdata)"};
}

void ConfigDlgLookTest::showsItsTextsInTheLanguage()
{
    QFETCH(int32_t, language);
    QFETCH(QStringList, texts);
    // Emplacing again destroys the fixture's English override first, so the dialog opens with this
    // language set.
    m_language.emplace(g_nLanguage, language);
    CConfigDlg& dialog = openDialog();
    auto* tabs = control<TabCtrl>(CConfigDlg::kTabStripId);
    // Read in the same order as the table rows, so one comparison covers every text and a mismatch
    // reports its index.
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
    // The catalogue must read in this setup, and the banner joins the language's prefix to that
    // version.
    QCOMPARE(CProductCatalogue::ReadVersion(version, error), CProductCatalogue::VersionRead::Read);
    QCOMPARE(dialog.FileSelectionPage()->BannerText(), (language == kEnglish ? "Config file version: " : "配置文件版本: ") + version);
    // The fixture starts the software version text empty; after opening, it equals the catalogue
    // version's short form.
    QCOMPARE(SoftwareVersionText(), CProductCatalogue::ShortVersion(version));
    QVERIFY(m_messageBoxes.texts().isEmpty());
    QCOMPARE(tabs->GetSel(), tabs->GetTab(0));
    // The path edit is named for assistive technology by its label's text, index 5 of the table.
    QCOMPARE(edit(1020)->accessibleName(), texts[5]);
}

void ConfigDlgLookTest::missingCatalogueLeavesTheBannerWithoutVersion()
{
    // With libSorrel.so gone from the session folder, the banner keeps only its prefix, and
    // exactly one message box is shown, naming ZARV_CONFIG.xml.
    QVERIFY(QFile::remove(m_folder->path() + "libSorrel.so"));
    openDialog();
    QCOMPARE(m_dialog->FileSelectionPage()->BannerText(), QStringLiteral("Config file version: "));
    QCOMPARE(m_messageBoxes.texts().size(), 1);
    QVERIFY2(m_messageBoxes.texts()[0].contains(QStringLiteral("ZARV_CONFIG.xml")), qPrintable(m_messageBoxes.texts()[0]));
}

void ConfigDlgLookTest::cannotBeMadeSmallerThan600By480()
{
    CConfigDlg& dialog = openDialog();
    QVERIFY(dialog.width() >= 600 && dialog.height() >= 480);
    // A request below the minimum is clamped to 600 x 480.
    dialog.resize(300, 200);
    QCOMPARE(dialog.size(), QSize(600, 480));
    QCOMPARE(dialog.minimumSize(), QSize(600, 480));
}

void ConfigDlgLookTest::keepsItsLayoutWhenResized()
{
    CConfigDlg& dialog = openDialog();
    dialog.resize(900, 700);
    QCoreApplication::processEvents();
    const QRect ok = button(1026)->geometry();
    const QRect cancel = button(1027)->geometry();
    // Apply sits 150 pixels in from the right edge beyond its own width, e.g. 900 - 80 - 150 = 670
    // for an 80-wide button, and its top is 98% of the height left above it, truncated.
    QCOMPARE(ok.left(), 900 - ok.width() - 150);
    QCOMPARE(ok.top(), int(0.98 * (700 - ok.height())));
    // QRect::right is the last column, one before left plus width, so the + 1 makes the gap
    // exactly 40 pixels.
    QCOMPARE(cancel.left(), ok.right() + 1 + 40);
    QCOMPARE(cancel.top(), ok.top());
    // The tab strip spans from (5, 5) to 5 pixels short of the right edge and ends 10 pixels above
    // the buttons; control 50 ends in the dialog's last pixel, (899, 699) at 900 x 700.
    QCOMPARE(control<TabCtrl>(CConfigDlg::kTabStripId)->geometry(), QRect(QPoint(5, 5), QPoint(894, ok.top() - 10)));
    QCOMPARE(control<QWidget>(50)->geometry().bottomRight(), QPoint(899, 699));
}

void ConfigDlgLookTest::screenshotsOfBothPages_data()
{
    QTest::addColumn<int32_t>("language");
    QTest::addColumn<QString>("name");
    QTest::newRow("english") << kEnglish << "english";
    QTest::newRow("chinese") << kChinese << "chinese";
}

// Whole notes and a readable banner in both languages; a person looks at the pictures.
void ConfigDlgLookTest::screenshotsOfBothPages()
{
    QFETCH(int32_t, language);
    QFETCH(QString, name);
    m_language.emplace(g_nLanguage, language);
    // Replaces the fixture's developer role the same way the language is replaced.
    m_role.emplace(g_nUserRole, int32_t(Role::SMT));
    CConfigDlg& dialog = openDialog();
    edit(1020)->setText(m_package);
    // One message of each level, so the picture shows the log's look for all three.
    dialog.ConfigMessage(QStringLiteral("Checking the header"), MessageInformation);
    dialog.ConfigMessage(QStringLiteral("Verify data file Ok!"), MessageSuccess);
    dialog.ConfigMessage(QStringLiteral("The package is damaged"), MessageError);
    AppImages::save(dialog, QStringLiteral("config_files_%1").arg(name));
    auto* tabs = control<TabCtrl>(CConfigDlg::kTabStripId);
    // Switches to the second tab, the profile page, and runs events so it is laid out before its
    // picture is taken.
    tabs->SelectTab(tabs->GetTab(1));
    QCoreApplication::processEvents();
    AppImages::save(dialog, QStringLiteral("config_profile_%1").arg(name));
    for (int id : {1056, 1057}) {
        auto* note = control<CColorStaticST>(id);
        const QFontMetrics metrics(note->font());
        // Lays the note's text out at the note's own width with word wrap and a height that cannot
        // run out; needing more height than the note has means its last lines are cut.
        const QRect needed = metrics.boundingRect(QRect(0, 0, note->width(), 10000), Qt::TextWordWrap, note->text());
        QVERIFY2(needed.height() <= note->height(), qPrintable(QStringLiteral("note %1 is cut").arg(id)));
    }
}

QTEST_MAIN(ConfigDlgLookTest)
#include "ConfigDlgLookTest.moc"
