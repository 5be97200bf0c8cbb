// The eight cell buttons of the real main frame, whole and inside the frame at
// every size from the smallest up. ctest runs this test three times: on a
// 1280 x 800 screen at a device-pixel ratio of 1, 1.5 and 2 (ZARV_EXPECTED_DPR
// says which), where the larger ratios leave 853 x 533 and 640 x 400 to lay out.
#include "app/MainFrame.h"
#include "common/ProcessGlobals.h"
#include "download/DownloadCore.h"
#include "platform/ScopedOverride.h"
#include "tests/download/EveryOption.h"
#include "tests/download/SessionFolder.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/widgets/Screenshots.h"
#include "views/DownloadCellsWnd.h"
#include "views/TopRightWnd.h"
#include "views/TopWnd.h"
#include "widgets/CustomToolBar.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <optional>

class CellStripFitTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void runsAtTheExpectedRatio();
    void everyCellButtonIsWholeAndInside_data();
    void everyCellButtonIsWholeAndInside();

private:
    std::unique_ptr<SessionFolder> m_folder;
    std::optional<DownloadCore> m_core;
    MessageBoxRecorder m_boxes;
    QPointer<CMainFrame> m_frame;
    std::optional<ScopedOverride<int32_t>> m_role;
    std::optional<ScopedOverride<int32_t>> m_language;
};

void CellStripFitTest::init()
{
    m_core.emplace();
    m_folder = std::make_unique<SessionFolder>();
    QVERIFY(m_folder->copyResourceLibrary());
    m_folder->writeUserConfig(m_folder->writePackage(QStringLiteral("T98.vkb"), "T98_PRO"), QString(), kEveryOption);
    m_role.emplace(g_nUserRole, 4);
}

void CellStripFitTest::cleanup()
{
    delete m_frame;
    m_core->controller().ReleaseEngine();
    m_role.reset();
    m_language.reset();
    m_core.reset();
    m_folder.reset();
}

void CellStripFitTest::runsAtTheExpectedRatio()
{
    const double expected = qEnvironmentVariable("ZARV_EXPECTED_DPR", QStringLiteral("1")).toDouble();
    QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), expected);
}

void CellStripFitTest::everyCellButtonIsWholeAndInside_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QSize>("size");
    // Sizes beyond the screen's work area end at the screen; an empty size is the smallest.
    for (const auto& [name, language] : {std::pair("english", kEnglish), std::pair("chinese", kChinese)}) {
        QTest::addRow("%s smallest", name) << language << QSize();
        QTest::addRow("%s 800 x 600", name) << language << QSize(800, 600);
        QTest::addRow("%s 1024 x 640", name) << language << QSize(1024, 640);
        QTest::addRow("%s 1280 x 800", name) << language << QSize(1280, 800);
        QTest::addRow("%s 1920 x 1040", name) << language << QSize(1920, 1040);
    }
}

void CellStripFitTest::everyCellButtonIsWholeAndInside()
{
    QFETCH(int, language);
    QFETCH(QSize, size);
    m_language.emplace(g_nLanguage, language);
    m_frame = new CMainFrame(m_core->controller());
    QVERIFY(m_frame->Create());
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame));
    const QSize work = QGuiApplication::primaryScreen()->availableGeometry().size();
    m_frame->resize(size.isEmpty() ? m_frame->minimumSize() : size.boundedTo(work).expandedTo(m_frame->minimumSize()));
    QCoreApplication::processEvents();

    CDownloadCellsWnd* grid = m_frame->TopPane()->GetTopRightWnd()->GetDownloadCellsWnd();
    const QRect frameArea = m_frame->rect();
    QList<QRect> taken;
    for (int cell = 0; cell < kCellCount; ++cell) {
        QToolButton* button = grid->ToolBar()->GetButtonWidget(CDownloadCellsWnd::kFirstCellCommand + cell);
        QVERIFY(button);
        QVERIFY2(button->isVisible(), qPrintable(QStringLiteral("Cell %1 is hidden").arg(cell)));
        // Whole inside every window it sits in, up to the frame: nothing cuts it.
        for (QWidget* holder = button->parentWidget(); holder; holder = holder->parentWidget()) {
            const QRect inHolder(button->mapTo(holder, QPoint(0, 0)), button->size());
            QVERIFY2(holder->rect().contains(inHolder),
                qPrintable(QStringLiteral("Cell %1 at %2,%3 %4x%5 is cut by %6 (%7x%8)")
                               .arg(cell).arg(inHolder.x()).arg(inHolder.y()).arg(inHolder.width())
                               .arg(inHolder.height()).arg(holder->metaObject()->className())
                               .arg(holder->width()).arg(holder->height())));
            if (holder == m_frame)
                break;
        }
        const QRect inFrame(button->mapTo(m_frame, QPoint(0, 0)), button->size());
        QVERIFY(frameArea.contains(inFrame));
        for (const QRect& other : std::as_const(taken))
            QVERIFY(!other.intersects(inFrame));
        taken << inFrame;
        // Big enough to read its name and to hit.
        QVERIFY2(button->width() >= button->fontMetrics().horizontalAdvance(button->text()) + 4,
                 qPrintable(QStringLiteral("Cell %1 is %2 wide").arg(cell).arg(button->width())));
        QVERIFY(button->height() >= button->fontMetrics().height() + 8);
        QVERIFY(button->iconSize().height() >= 8);
        // The full size wherever one row of them fits.
        if (grid->RowCount() == 1 && grid->width() >= 8 * 110)
            QCOMPARE(button->size(), QSize(CDownloadCellsWnd::kButtonWidth, CDownloadCellsWnd::kButtonHeight));
    }
    // Kept for a person to look at.
    const QString name = QStringLiteral("dpr%1-%2").arg(qEnvironmentVariable("ZARV_EXPECTED_DPR", QStringLiteral("1")),
                                                        QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
    QVERIFY(!Screenshots::save(*m_frame, QStringLiteral("screen-fit"), name).isEmpty());
}

QTEST_MAIN(CellStripFitTest)
#include "CellStripFitTest.moc"
