/*
 * Implements a table widget whose cells carry extra attributes (image index, progress position,
 * maximum and colour, and an enabled flag), kept in m_cells, a map keyed by (row, column) beside
 * the Qt item model. ListCellPainter reads these records and the column types while painting, so
 * each setter changes a record through ChangeCell and then repaints that cell. Handlers for the
 * model's row insert and remove signals shift the records so they stay with their rows. Because
 * the focus policy gives no focus on click, the mouse handlers swallow right clicks and take focus
 * explicitly on left clicks, wheel turns and scroll-bar actions.
 */
#include "widgets/ListCtrlEx.h"

#include "platform/NamedLock.h"
#include "platform/NamedLockGuard.h"
#include "widgets/ContrastLook.h"
#include "widgets/ListCellPainter.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>

#include <climits>

namespace ListCtrlEx {

// A zero position or maximum gives 0, and a position at or past the maximum gives 1: 3 of 4 is
// 0.75, 5 of 4 is 1.
double ProgressFraction(quint32 position, quint32 maximum)
{
    if (position == 0 || maximum == 0)
        return 0.0;
    if (position >= maximum)
        return 1.0;
    return double(position) / double(maximum);
}

CListCtrlEx::CListCtrlEx(QWidget* parent)
    : QTableWidget(parent)
    , m_painter(new ListCellPainter(this))
{
    // The delegate paints every cell, so the table's own grid and item look are replaced.
    setItemDelegate(m_painter);
    setShowGrid(false);
    setWordWrap(false);
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(ExtendedSelection);
    setVerticalScrollMode(ScrollPerItem);
    setHorizontalScrollMode(ScrollPerPixel);
    // Clicks must not focus the list on their own: a left click focuses it
    // explicitly, a right click not at all.
    setFocusPolicy(Qt::TabFocus);
    // Tab leaves the list for the next control instead of walking its cells.
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    UpdateRowHeight();

    // This makes scrolling by the bars take focus, as a left click and the wheel do.
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        // actionTriggered comes before the bar moves, and only for the user's scrolling.
        connect(bar, &QScrollBar::actionTriggered, this, [this] { setFocus(Qt::MouseFocusReason); });
    }
    // The disabled text colour comes from ContrastLook, so the cells are repainted when it
    // changes.
    connect(&ContrastLook::Instance(), &ContrastLook::Changed, viewport(), qOverload<>(&QWidget::update));
    // These connections keep m_cells aligned with the model whenever rows are inserted or removed.
    connect(model(), &QAbstractItemModel::rowsInserted, this,
        [this](const QModelIndex&, int first, int last) { OnRowsInserted(first, last); });
    connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this](const QModelIndex&, int first, int last) { OnRowsAboutToBeRemoved(first, last); });
}

CListCtrlEx::~CListCtrlEx() = default;

int CListCtrlEx::InsertColumnEx(int column, const QString& heading, int width, ColumnType type, int alignment)
{
    if (column < 0)
        return -1;
    // A negative column gives -1, and a column past the end is appended.
    const int index = qMin(column, columnCount());
    insertColumn(index);
    auto* header = new QTableWidgetItem(heading);
    // Any alignment other than AlignLeft or AlignRight centres the heading and the column's cell
    // text.
    const Qt::Alignment horizontal = alignment == AlignLeft ? Qt::AlignLeft
        : alignment == AlignRight                           ? Qt::AlignRight
                                                            : Qt::AlignHCenter;
    header->setTextAlignment(horizontal | Qt::AlignVCenter);
    setHorizontalHeaderItem(index, header);
    setColumnWidth(index, width);
    m_columnTypes[index] = type;
    return index;
}

ColumnType CListCtrlEx::GetColumnType(int column)
{
    // An unknown column is recorded as Text and reported as Text, which is why this is not const.
    return m_columnTypes.try_emplace(column, Text).first->second;
}

int CListCtrlEx::InsertItem(int row, const QString& text)
{
    // The row is clamped: -5 becomes 0, and 99 in a three-row list becomes 3.
    const int index = qBound(0, row, rowCount());
    insertRow(index);
    setItem(index, 0, MakeItem(text));
    return index;
}

void CListCtrlEx::SetItemText(int row, int column, const QString& text)
{
    // Out-of-range cells are ignored; an existing item is changed in place, so its other settings
    // stay.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    if (QTableWidgetItem* cell = item(row, column)) {
        cell->setText(text);
        cell->setToolTip(text);
    } else {
        setItem(row, column, MakeItem(text));
    }
}

// The tooltip holds the whole text, which a narrow cell shows cut short.
QTableWidgetItem* CListCtrlEx::MakeItem(const QString& text)
{
    auto* cell = new QTableWidgetItem(text);
    cell->setToolTip(text);
    return cell;
}

QString CListCtrlEx::GetItemText(int row, int column) const
{
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->text() : QString();
}

void CListCtrlEx::SetGridLines(bool on)
{
    setShowGrid(on);
}

void CListCtrlEx::SetCellImageList(const CImageList& images, ImageListKind kind)
{
    // The row height depends on the image height, so it is recomputed, and all cells are
    // repainted.
    m_images = images;
    m_imageListKind = kind;
    UpdateRowHeight();
    viewport()->update();
}

void CListCtrlEx::SetCellImage(int row, int column, int image)
{
    ChangeCell(row, column, [image](CellInfo& info) { info.image = image; });
}

void CListCtrlEx::SetCellProgressMax(int row, int column, quint32 maximum)
{
    ChangeCell(row, column, [maximum](CellInfo& info) { info.progressMaximum = maximum; });
}

void CListCtrlEx::SetCellProgress(int row, int column, quint32 position, int colour)
{
    ChangeCell(row, column, [position, colour](CellInfo& info) {
        info.progressPosition = position;
        info.progressColour = colour;
    });
    // The percentage is painted; its text is also the cell's, for accessibility clients.
    if (m_showPercent && IsCell(row, column)) {
        const CellInfo& info = CellRecord(row, column);
        SetItemText(row, column, ListCellPainter::PercentText(ProgressFraction(info.progressPosition, info.progressMaximum)));
    }
}

void CListCtrlEx::SetCellEnabled(int row, int column, bool enabled)
{
    ChangeCell(row, column, [enabled](CellInfo& info) {
        info.flags = enabled ? (info.flags | CellInfo::Enabled) : (info.flags & ~CellInfo::Enabled);
    });
}

void CListCtrlEx::SetShowPercent(bool on)
{
    m_showPercent = on;
    viewport()->update();
}

CellInfo CListCtrlEx::GetCellInfo(int row, int column)
{
    // Cells outside the table give a default CellInfo and add no record.
    return IsCell(row, column) ? CellRecord(row, column) : CellInfo();
}

void CListCtrlEx::DeleteAllRows()
{
    // The named lock is held for the whole deletion.
    NamedLock lock(QStringLiteral("MyMutex"));
    NamedLockGuard guard(lock);
    // The count is taken once, and each pass removes the first row only if rows remain.
    for (int remaining = rowCount(); remaining > 0; --remaining) {
        if (rowCount() > 0)
            DeleteRow(0);
    }
}

bool CListCtrlEx::DeleteRow(int row)
{
    // The attribute records follow the model's row removal (OnRowsAboutToBeRemoved).
    return model()->removeRow(row);
}

Cell CListCtrlEx::HitTestCell(QPoint point) const
{
    // rowAt gives -1 below the last row, and the default Cell is returned, which callers test by
    // its row being at least 0.
    const int row = rowAt(point.y());
    if (row < 0)
        return {};
    // GetCellRect skips hidden columns, so a point over a hidden column's place finds no cell.
    for (int column = 0; column < columnCount(); ++column) {
        const std::optional<QRect> rect = GetCellRect(row, column);
        if (rect && rect->contains(point))
            return {row, column};
    }
    return {};
}

std::optional<QRect> CListCtrlEx::GetCellRect(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount() || isColumnHidden(column)
        || isRowHidden(row))
        return std::nullopt;
    // The rectangle is in viewport coordinates, as the delegate and the repaint calls use it.
    return QRect(columnViewportPosition(column), rowViewportPosition(row), columnWidth(column), rowHeight(row));
}

void CListCtrlEx::mousePressEvent(QMouseEvent* event)
{
    // Right-button press, release and double click are all swallowed, so they neither select nor
    // focus.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton)
        setFocus(Qt::MouseFocusReason);
    const Cell cell = HitTestCell(event->position().toPoint());
    QTableWidget::mousePressEvent(event);
    // The whole row of an enabled cell is repainted, so the row-wide selection gradient is
    // redrawn.
    if (cell.row >= 0 && CellRecord(cell.row, cell.column).flags & CellInfo::Enabled)
        RepaintRow(cell.row);
}

void CListCtrlEx::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTableWidget::mouseReleaseEvent(event);
}

void CListCtrlEx::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    const Cell cell = HitTestCell(event->position().toPoint());
    if (cell.row >= 0 && CellRecord(cell.row, cell.column).flags & CellInfo::Enabled)
        RepaintRow(cell.row);
    QTableWidget::mouseDoubleClickEvent(event);
}

void CListCtrlEx::wheelEvent(QWheelEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    QTableWidget::wheelEvent(event);
}

void CListCtrlEx::changeEvent(QEvent* event)
{
    QTableWidget::changeEvent(event);
    // The row height follows the font's line height.
    if (event->type() == QEvent::FontChange)
        UpdateRowHeight();
}

bool CListCtrlEx::IsCell(int row, int column) const
{
    return row >= 0 && row < rowCount() && column >= 0 && column < columnCount();
}

template <typename Change>
void CListCtrlEx::ChangeCell(int row, int column, Change change)
{
    // A cell the list does not hold keeps no attributes, which a row inserted
    // there later would otherwise inherit.
    if (!IsCell(row, column))
        return;
    change(CellRecord(row, column));
    RepaintCell(row, column);
}

// On first use, a default record is made for every existing cell; after that, operator[] creates
// any missing one.
CellInfo& CListCtrlEx::CellRecord(int row, int column)
{
    if (m_cells.empty()) {
        for (int r = 0; r < rowCount(); ++r) {
            for (int c = 0; c < columnCount(); ++c)
                m_cells.try_emplace({r, c});
        }
    }
    return m_cells[{row, column}];
}

void CListCtrlEx::RepaintCell(int row, int column)
{
    if (const std::optional<QRect> rect = GetCellRect(row, column))
        viewport()->update(*rect);
}

void CListCtrlEx::RepaintRow(int row)
{
    // The row spans the full viewport width.
    viewport()->update(QRect(0, rowViewportPosition(row), viewport()->width(), rowHeight(row)));
}

void CListCtrlEx::OnRowsInserted(int first, int last)
{
    // Records of the rows at and after the insertion move down with their rows.
    const int count = last - first + 1;
    std::map<std::pair<int, int>, CellInfo> moved;
    // The first key at or after row first. Records go into a separate map and are merged back, so
    // a shifted key never meets one not yet moved. Inserting rows 2 and 3 (count 2) moves row 2's
    // records to row 4 and row 5's to row 7.
    for (auto it = m_cells.lower_bound({first, INT_MIN}); it != m_cells.end();) {
        moved.emplace(std::pair(it->first.first + count, it->first.second), std::move(it->second));
        it = m_cells.erase(it);
    }
    m_cells.merge(moved);
}

void CListCtrlEx::OnRowsAboutToBeRemoved(int first, int last)
{
    const int count = last - first + 1;
    // The records of the rows being removed are dropped first, which frees their keys.
    m_cells.erase(m_cells.lower_bound({first, INT_MIN}), m_cells.lower_bound({last + 1, INT_MIN}));
    // Later rows move up in ascending order, each keeping its own attributes.
    for (auto it = m_cells.lower_bound({last + 1, INT_MIN}); it != m_cells.end();) {
        // The iterator moves on before the node is reinserted at a lower row, so the loop never
        // visits it again. Removing row 2 alone turns row 3's records into row 2's and row 4's
        // into row 3's.
        auto node = m_cells.extract(it++);
        node.key().first -= count;
        m_cells.insert(std::move(node));
    }
}

void CListCtrlEx::UpdateRowHeight()
{
    // As high as a line of text or an image and its box, whichever is more.
    const int imageHeight = m_images ? m_images->GetImageSize().height() + 1 : 0;
    // A 13 px font line gives 17, and a 16 px image gives 17, so the row is 17 px high.
    verticalHeader()->setDefaultSectionSize(qMax(fontMetrics().height() + 4, imageHeight));
}

} // namespace ListCtrlEx
