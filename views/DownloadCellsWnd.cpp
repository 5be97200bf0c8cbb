/*
 * Lays out and drives the cell button strip. The constructor fills a custom toolbar inside a frame
 * with one checkable button and one separator per cell. Each resize works out from the width
 * whether the buttons fit in one row or two, then sizes the buttons and their pictures to the
 * area. A status update swaps a button's picture and, for a cell that ended, emits the line for
 * the general list. HeightForWidth and FitButtons both rely on ColumnsForWidth, so the height
 * asked for and the layout applied agree on the row count.
 */
#include "views/DownloadCellsWnd.h"

#include "widgets/ControlName.h"
#include "widgets/CustomToolBar.h"

#include <QFrame>
#include <QLayout>
#include <QToolButton>

CDownloadCellsWnd::CDownloadCellsWnd(QWidget* parent)
    : QWidget(parent)
    , m_rebar(new QFrame(this))
    , m_toolbar(new CCustomToolBar(m_rebar))
{
    m_rebar->setObjectName(ControlName(kRebarId));
    m_toolbar->Create(m_rebar, kImageSize, kImageSize, false);
    // Each button is followed by a separator, so one column of the strip is a button plus a
    // separator, which is what ColumnOverhead counts.
    for (int cell = 0; cell < kCellCount; ++cell) {
        m_toolbar->AddButton(kFirstCellCommand + cell, kNoDeviceImage, QStringLiteral("Cell %1").arg(cell),
                             CCustomToolBar::CheckGroupButton);
        m_toolbar->AddSeparator();
    }
    m_toolbar->CheckButton(kFirstCellCommand);
    m_toolbar->SetButtonHeight(kButtonHeight);
    m_toolbar->SetButtonWidth(kButtonWidth);
    m_toolbarFont.CreateFont(QStringLiteral("Arial New"), -12, 700);
    m_toolbar->setFont(m_toolbarFont.GetFont());
    connect(m_toolbar, &CCustomToolBar::CommandTriggered, this, &CDownloadCellsWnd::OnCommand);
}

CDownloadCellsWnd::~CDownloadCellsWnd() = default;

int CDownloadCellsWnd::ColumnOverhead() const
{
    // Layout spacing can be reported as -1; here that counts as none.
    const int spacing = qMax(0, m_toolbar->layout()->spacing());
    int separator = 0;
    // Only the first separator is measured, so every separator is taken to be that width; one with
    // no widget counts as 0.
    for (QAction* action : m_toolbar->actions()) {
        if (action->isSeparator()) {
            if (QWidget* widget = m_toolbar->widgetForAction(action))
                separator = widget->sizeHint().width();
            break;
        }
    }
    return separator + 2 * spacing;
}

int CDownloadCellsWnd::ColumnsForWidth(int width) const
{
    const QMargins margins = m_toolbar->layout()->contentsMargins();
    const int room = width - margins.left() - margins.right();
    // Example: 800 pixels of room, eight cells and an overhead of 10 give 100 - 10 = 90, which is
    // at least 48, so one row; 400 pixels give 50 - 10 = 40, so half as many columns and two rows.
    return room / kCellCount - ColumnOverhead() >= kMinimumButtonWidth ? kCellCount : kCellCount / 2;
}

int CDownloadCellsWnd::HeightForWidth(int width) const
{
    const int rows = kCellCount / ColumnsForWidth(width);
    // Example: two rows with a spacing of 2 give 2 * 72 + 2 + 8 = 154.
    return rows * kButtonHeight + (rows - 1) * qMax(0, m_toolbar->layout()->spacing()) + kVerticalMargin;
}

// The buttons share the width and the height the strip has, never above 96 x 72;
// the picture shrinks with a button too low for it and its text.
void CDownloadCellsWnd::FitButtons(QSize area)
{
    const QMargins margins = m_toolbar->layout()->contentsMargins();
    const int spacing = qMax(0, m_toolbar->layout()->spacing());
    const int columns = ColumnsForWidth(area.width());
    // Kept for RowCount.
    m_rows = kCellCount / columns;
    const int room = area.width() - margins.left() - margins.right();
    const int width = qBound(1, room / columns - ColumnOverhead(), kButtonWidth);
    const int height = qBound(1, (area.height() - kVerticalMargin - (m_rows - 1) * spacing) / m_rows, kButtonHeight);
    const int textHeight = m_toolbar->fontMetrics().height();
    // The picture leaves 6 pixels beside it and room for one line of text, bounded to 8..48: a 96
    // x 50 button with 15-pixel text gets min(50 - 15 - 6, 96 - 6) = 29.
    const int picture = qBound(8, qMin(height - textHeight - 6, width - 6), kImageSize);
    m_toolbar->setIconSize(QSize(picture, picture));
    m_toolbar->SetRowLength(columns);
    m_toolbar->SetButtonWidth(width);
    m_toolbar->SetButtonHeight(height);
}

void CDownloadCellsWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitButtons(size());
    // The band container spans the top; the bar inside follows its width.
    m_rebar->setGeometry(0, 0, width(), height());
}

void CDownloadCellsWnd::ShowCellStatus(int cell, CellStatus status)
{
    const QString prefix = QStringLiteral("Cell %1: ").arg(cell);
    // A cell that IsCell rejects is shown on the first button.
    const int button = kFirstCellCommand + (IsCell(cell) ? cell : 0);
    switch (status) {
    case CellNoDevice:
        m_toolbar->SetButtonImage(button, kNoDeviceImage);
        break;
    case CellAttached:
        m_toolbar->SetButtonImage(button, kRunningImage);
        break;
    case CellPassed:
        m_toolbar->SetButtonImage(button, kPassedImage);
        emit CellEndShown(prefix + QStringLiteral("download all files successful!"), MessageSuccess);
        break;
    case CellFailed:
        m_toolbar->SetButtonImage(button, kFailedImage);
        emit CellEndShown(prefix + QStringLiteral("download files failed!"), MessageError);
        break;
    default:
        break;
    }
}

void CDownloadCellsWnd::OnCommand(int commandId)
{
    // Command ids outside the cell range give a cell that IsCell rejects, and they are ignored.
    const int cell = commandId - kFirstCellCommand;
    if (IsCell(cell))
        emit CellPageAsked(cell);
}
