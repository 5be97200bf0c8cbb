/*
 * Builds the download progress panel: a caption drawn by the title bar control over the top
 * kCaptionHeight pixels, and under it an extended list control with one row per cell. Each row has
 * a text column carrying the cell's state picture and a progress column showing a percentage. The
 * constructor chooses texts and fonts, BuildList fills images, columns and rows, and resizeEvent
 * keeps the list under the caption. ShowCellState changes only the picture in column 0, and
 * ShowCellProgress only the bar in column 1.
 */
#include "views/ProgressWnd.h"

#include "common/BilingualText.h"
#include "widgets/ControlName.h"
#include "widgets/ListCtrlEx.h"

#include <QHeaderView>
#include <QPainter>

using ListCtrlEx::CListCtrlEx;

namespace {

constexpr int kCellColumnWidth = 80;
constexpr int kProgressColumnWidth = 160;

// Idle, like any state but passed or failed, gets the running colour.
int ColourForState(CellStatus state)
{
    return state == CellPassed ? ListCtrlEx::ProgressPassed
        : state == CellFailed  ? ListCtrlEx::ProgressFailed
                               : ListCtrlEx::ProgressRunning;
}

constexpr BilingualText kCaption{"单元下载进度", "Cell Donwload Progress"};
constexpr BilingualText kCaptionFace{"微软雅黑", "Arial New"};

} // namespace

CProgressWnd::CProgressWnd(QWidget* parent)
    : QWidget(parent)
    , m_list(new CListCtrlEx(this))
    , m_stateImages(32, 32)
{
    // -1 lies outside 0 to 100, so the first report of any such percentage is drawn.
    m_lastPercent.fill(-1);
    m_caption = kCaption.current();
    m_captionFont.CreateFont(kCaptionFace.current(), -13, 700);
    m_titleBar.SetFont(m_captionFont.GetFont());
    // The caption is painted, so assistive technology learns it from the names.
    setAccessibleName(m_caption);

    m_list->setObjectName(ControlName(kListId));
    m_listFont.CreateFont(QStringLiteral("Arial New"), -13, 700);
    m_list->setFont(m_listFont.GetFont());
    m_list->setAccessibleName(m_caption);
    BuildList();
}

CProgressWnd::~CProgressWnd() = default;

void CProgressWnd::BuildList()
{
    // ShowCellState passes the state as the image index, so this order has to follow CellStatus.
    for (int bitmap : kStateBitmaps)
        m_stateImages.AddBitmapKeepingPlace(bitmap);
    m_list->SetGridLines(true);
    m_list->SetCellImageList(m_stateImages, ListCtrlEx::SmallImages);
    m_list->InsertColumnEx(0, QStringLiteral("Cell"), kCellColumnWidth, ListCtrlEx::Text, ListCtrlEx::AlignCentre);
    m_list->InsertColumnEx(1, QStringLiteral("Progress"), kProgressColumnWidth, ListCtrlEx::Progress,
                           ListCtrlEx::AlignCentre);
    for (int cell = 0; cell < kCellCount; ++cell) {
        m_list->InsertItem(cell, QStringLiteral("Cell %1").arg(cell));
        // A maximum of 100 makes the bar's value a percentage; image 0 is the idle picture.
        m_list->SetCellProgressMax(cell, 1, 100);
        m_list->SetCellImage(cell, 0, 0);
    }
    m_list->SetShowPercent(true);
    for (int cell = 0; cell < kCellCount; ++cell)
        m_list->SetCellProgress(cell, 1, 0, ListCtrlEx::ProgressRunning);
    // A row is only looked at: nothing stays selected on it.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // The bar column takes what the cell column leaves, beside a vertical scroll
    // bar too, so the list never needs a horizontal one.
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void CProgressWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_titleBar.DrawTitle(painter, *this, m_caption, kCaptionHeight, Qt::AlignHCenter | Qt::AlignVCenter, Qt::black);
}

void CProgressWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // qMax keeps the height from going negative when the window is lower than the caption.
    m_list->setGeometry(0, kCaptionHeight, width(), qMax(0, height() - kCaptionHeight));
}

void CProgressWnd::ShowCellState(int cell, CellStatus state)
{
    if (!IsCell(cell) || state < CellIdle || state > CellFailed)
        return;
    m_list->SetCellImage(cell, 0, state);
}

void CProgressWnd::ShowCellProgress(int cell, int percent, CellStatus state, ProgressForce force)
{
    if (!IsCell(cell))
        return;
    // The state is not compared, so a colour change at an unchanged percentage shows only when
    // force is not ShowIfChanged.
    if (percent == m_lastPercent[size_t(cell)] && force == ShowIfChanged)
        return;
    // The unclamped value is kept, so 120 is stored while the bar shows 100, and a later 120 is
    // skipped.
    m_lastPercent[size_t(cell)] = percent;
    // A bar cannot run backwards past empty or beyond full.
    m_list->SetCellProgress(cell, 1, quint32(qBound(0, percent, 100)), ColourForState(state));
}
