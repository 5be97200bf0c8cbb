/*
 * Paints the message list itself on a scroll area's viewport. A horizontal QHeaderView in the top
 * margin gives each column's position and width, and rows are fixed-height stripes drawn only
 * where the dirty rectangle falls. The model's row signals update the vertical range, repaint and
 * inform the accessibility interface. Header resizes, font changes and a new image list rerun
 * UpdateGeometries, which sets the margin and both scroll ranges. Selection is one row index,
 * moved by mouse and keys and kept in sight by EnsureVisible, while the scroll bar's signals
 * maintain m_following so a list at its end keeps following new rows.
 */
#include "views/MessageListView.h"

#include "views/GeneralMessageModel.h"
#include "views/MessageListAccessible.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

namespace {

constexpr int kTextMargin = 4;

} // namespace

CMessageListView::CMessageListView(GeneralMessageModel* model, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_model(model)
    , m_header(new QHeaderView(Qt::Horizontal, this))
{
    // The header takes its section count and headings from the model's header data.
    m_header->setModel(model);
    m_header->setSectionsClickable(false);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setHighlightSections(false);
    setFocusPolicy(Qt::StrongFocus);
    // Installed here so the factory exists before Qt can first ask for this list's accessible
    // interface.
    MessageListAccessible::InstallFactory();
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { OnRowsInserted(first, last); });
    connect(model, &QAbstractItemModel::rowsRemoved, this, &CMessageListView::OnRowsRemoved);
    connect(m_header, &QHeaderView::sectionResized, this, &CMessageListView::UpdateGeometries);
    // Like a terminal, the list follows its newest row while the operator is at
    // the end of it, through new rows and resizes alike; scrolled up, it stays put.
    QScrollBar* bar = verticalScrollBar();
    // Example: 30 rows of 20 pixels in a 400-pixel viewport give a maximum of 200. At 200 the list
    // follows, so when a new row raises the maximum to 220, the rangeChanged handler below moves
    // there. An empty list has the range 0 to 0, so it starts out following.
    connect(bar, &QScrollBar::valueChanged, this, [this, bar] { m_following = bar->value() >= bar->maximum(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar] {
        if (m_following)
            bar->setValue(bar->maximum());
    });
    // This also runs UpdateGeometries, which places the header and sets the first scroll ranges.
    UpdateRowHeight();
}

void CMessageListView::SetImageList(const CImageList& images)
{
    m_images = images;
    UpdateRowHeight();
}

// Kept, not measured per row: adding a row asks for it several times.
void CMessageListView::UpdateRowHeight()
{
    // Rows fit the taller of text and picture plus 4 pixels: a font height of 16 with 18-pixel
    // pictures gives 22.
    const int image = m_images ? m_images->GetImageSize().height() : 0;
    m_rowHeight = qMax(fontMetrics().height(), image) + 4;
    UpdateGeometries();
}

void CMessageListView::SelectRow(int row)
{
    // Out-of-range or unchanged rows do nothing, so Up at row 0, Down at the last row and any key
    // on an empty list (where last is -1) have no effect.
    if (row < 0 || row >= m_model->Count() || row == m_selected)
        return;
    m_selected = row;
    EnsureVisible(row);
    viewport()->update();
}

void CMessageListView::EnsureVisible(int row)
{
    // Row height 20, viewport 100, scroll 0, row 7: the top is 140 and the bottom 160 lies below
    // 100, so the scroll value becomes 60 and rows 3 to 7 show.
    const int top = row * RowHeight();
    QScrollBar* bar = verticalScrollBar();
    if (top < bar->value())
        bar->setValue(top);
    else if (top + RowHeight() > bar->value() + viewport()->height())
        bar->setValue(top + RowHeight() - viewport()->height());
}

int CMessageListView::RowAt(QPoint point) const
{
    // Integer division rounds toward zero, so a point above the viewport could otherwise map to a
    // row.
    if (point.y() < 0)
        return -1;
    const int row = (point.y() + verticalScrollBar()->value()) / RowHeight();
    // Points below the last row, as on the blank area of a short list, give -1.
    return row < m_model->Count() ? row : -1;
}

bool CMessageListView::viewportEvent(QEvent* event)
{
    // Counts every paint event the viewport receives, for PaintCount.
    if (event->type() == QEvent::Paint)
        ++m_paints;
    if (event->type() == QEvent::ToolTip) {
        ShowWholeText(static_cast<QHelpEvent*>(event));
        // The tooltip is fully handled here, so the base class never sees it.
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// A message cut short in its column shows whole in a tooltip.
void CMessageListView::ShowWholeText(const QHelpEvent* event)
{
    const int row = RowAt(event->pos());
    // This is the same width PaintRow gives the text, so a tooltip appears for text that painting
    // elides; otherwise any tooltip still showing, say for another row, is hidden.
    const int textWidth = m_header->sectionSize(GeneralMessageModel::TextColumn) - 2 * kTextMargin;
    if (row < 0 || fontMetrics().horizontalAdvance(m_model->Text(row)) <= textWidth) {
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(event->globalPos(), m_model->Text(row), viewport());
}

void CMessageListView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const int height = RowHeight();
    const int offset = verticalScrollBar()->value();
    const QRect dirty = event->rect();
    // Row height 20, scroll 45, dirty rows 0 to 99: first is 45/20 = 2 and last is 144/20 = 7, and
    // row 2 is drawn at 40 - 45 = -5, partly above the viewport. last is clamped to the final row,
    // and an empty model gives -1, so nothing is drawn.
    const int first = (offset + dirty.top()) / height;
    const int last = qMin(m_model->Count() - 1, (offset + dirty.bottom()) / height);
    for (int row = first; row <= last; ++row)
        PaintRow(painter, row, row * height - offset);
}

void CMessageListView::PaintRow(QPainter& painter, int row, int top) const
{
    const int height = RowHeight();
    const QRect line(0, top, viewport()->width(), height);
    const bool selected = row == m_selected;
    if (selected)
        painter.fillRect(line, palette().color(hasFocus() ? QPalette::Active : QPalette::Inactive, QPalette::Highlight));
    painter.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));

    // sectionViewportPosition already subtracts the header offset set in scrollContentsBy, so
    // horizontal scrolling moves the columns.
    const int timeLeft = m_header->sectionViewportPosition(GeneralMessageModel::TimeColumn);
    const int timeWidth = m_header->sectionSize(GeneralMessageModel::TimeColumn);
    QRect time(timeLeft, top, timeWidth, height);
    // The clip keeps picture and time inside the time column; save and restore drop it before the
    // text column is drawn.
    painter.save();
    painter.setClipRect(time);
    int textLeft = time.left() + kTextMargin;
    if (m_images) {
        const QSize image = m_images->GetImageSize();
        // The picture sits 4 pixels in and is centred vertically: a 22-pixel row and an 18-pixel
        // picture put it 2 pixels down, and the time then starts 26 pixels into the column.
        m_images->Draw(painter, m_model->Image(row), QPoint(textLeft, top + (height - image.height()) / 2));
        textLeft += image.width() + kTextMargin;
    }
    painter.drawText(QRect(textLeft, top, time.right() - textLeft, height), Qt::AlignLeft | Qt::AlignVCenter,
                     m_model->TimeText(row));
    painter.restore();

    const int textColumnLeft = m_header->sectionViewportPosition(GeneralMessageModel::TextColumn);
    const QRect text(textColumnLeft + kTextMargin, top,
                     m_header->sectionSize(GeneralMessageModel::TextColumn) - 2 * kTextMargin, height);
    // Cut with an ellipsis to the column width; ShowWholeText offers the whole text for such rows.
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(m_model->Text(row), Qt::ElideRight, text.width()));
}

void CMessageListView::resizeEvent(QResizeEvent* event)
{
    // The base class updates the viewport first, so the ranges use its new size.
    QAbstractScrollArea::resizeEvent(event);
    UpdateGeometries();
}

void CMessageListView::scrollContentsBy(int, int)
{
    // Only the horizontal offset is passed on; vertical scrolling needs just a repaint, since
    // paintEvent reads the scroll value itself.
    m_header->setOffset(horizontalScrollBar()->value());
    viewport()->update();
}

void CMessageListView::mousePressEvent(QMouseEvent* event)
{
    const int row = RowAt(event->position().toPoint());
    if (row >= 0)
        SelectRow(row);
    QAbstractScrollArea::mousePressEvent(event);
}

void CMessageListView::keyPressEvent(QKeyEvent* event)
{
    const int last = m_model->Count() - 1;
    // Counts the whole rows that fit, at least 1, so paging still moves in a viewport lower than a
    // row; 100 pixels of 22-pixel rows give 4.
    const int page = qMax(1, viewport()->height() / RowHeight());
    switch (event->key()) {
    case Qt::Key_Up:
        SelectRow(qMax(0, m_selected - 1));
        break;
    case Qt::Key_Down:
        SelectRow(qMin(last, m_selected + 1));
        break;
    case Qt::Key_PageUp:
        SelectRow(qMax(0, m_selected - page));
        break;
    case Qt::Key_PageDown:
        SelectRow(qMin(last, m_selected + page));
        break;
    case Qt::Key_Home:
        SelectRow(0);
        break;
    case Qt::Key_End:
        SelectRow(last);
        break;
    default:
        // Any other key goes to the scroll area.
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void CMessageListView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    // The row height depends on the font's metrics.
    if (event->type() == QEvent::FontChange)
        UpdateRowHeight();
}

void CMessageListView::OnRowsInserted(int first, int last)
{
    // Setting the range emits rangeChanged, so a following list has already scrolled to its new
    // end when the offset is read below.
    verticalScrollBar()->setRange(0, qMax(0, m_model->Count() * RowHeight() - viewport()->height()));
    // Only rows that come into sight need painting.
    const int offset = verticalScrollBar()->value();
    // Example: row height 20, scroll 600, one new row at index 50 gives a band starting at 400
    // pixels, 20 high.
    const QRect added(0, first * RowHeight() - offset, viewport()->width(), (last - first + 1) * RowHeight());
    if (added.intersects(viewport()->rect()))
        viewport()->update(added);
    MessageListAccessible::NotifyRows(this, QAccessibleTableModelChangeEvent::RowsInserted, first, last);
}

void CMessageListView::OnRowsRemoved()
{
    // Removals are reported as a reset, whichever rows went.
    MessageListAccessible::NotifyRows(this, QAccessibleTableModelChangeEvent::ModelReset, 0, 0);
    // A selection past the new end is dropped; an index still in range stays on its row number.
    if (m_selected >= m_model->Count())
        m_selected = -1;
    UpdateGeometries();
    viewport()->update();
}

void CMessageListView::UpdateGeometries()
{
    // The header sits in a top margin of its own height, directly above the viewport and as wide
    // as it.
    const int headerHeight = m_header->sizeHint().height();
    setViewportMargins(0, headerHeight, 0, 0);
    const QRect area = viewport()->geometry();
    m_header->setGeometry(area.left(), area.top() - headerHeight, area.width(), headerHeight);

    QScrollBar* vertical = verticalScrollBar();
    vertical->setSingleStep(RowHeight());
    vertical->setPageStep(viewport()->height());
    // The maximum is the content height less the viewport: 30 rows of 22 in 400 pixels give 260,
    // and a list that fits gives 0.
    vertical->setRange(0, qMax(0, m_model->Count() * RowHeight() - viewport()->height()));
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setSingleStep(20);
    horizontal->setPageStep(viewport()->width());
    // The header's length is the sum of its section widths.
    horizontal->setRange(0, qMax(0, m_header->length() - viewport()->width()));
    viewport()->update();
}
