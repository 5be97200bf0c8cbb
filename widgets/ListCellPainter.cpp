#include "widgets/ListCellPainter.h"

#include "widgets/ContrastLook.h"
#include "widgets/ListCtrlEx.h"

#include <QLinearGradient>
#include <QPainter>

namespace ListCtrlEx {

namespace {

void FillVerticalGradient(QPainter& painter, const QRect& rect, const QColor& top, const QColor& bottom)
{
    QLinearGradient gradient(0, rect.top(), 0, rect.bottom() + 1);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(rect, gradient);
}

} // namespace

ListCellPainter::ListCellPainter(CListCtrlEx* list)
    : QStyledItemDelegate(list)
    , m_list(list)
{
}

std::pair<QColor, QColor> ListCellPainter::ProgressGradient(int colour)
{
    switch (colour) {
    case ProgressPassed:
        return {QColor(170, 240, 170), QColor(45, 210, 50)};
    case ProgressFailed:
        return {QColor(254, 205, 205), QColor(255, 7, 7)};
    default:
        return {QColor(247, 227, 162), QColor(238, 148, 26)};
    }
}

void ListCellPainter::paint(QPainter* painter, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const int row = index.row();
    const int column = index.column();
    const std::optional<QRect> rect = m_list->GetCellRect(row, column);
    if (!rect)
        return;
    const CellInfo& info = m_list->CellRecord(row, column);
    CellToPaint cell;
    cell.rect = *rect;
    cell.text = m_list->GetItemText(row, column);
    cell.selected = m_list->selectionModel()->isRowSelected(row, QModelIndex());
    cell.hasImage = info.image >= 0 && m_list->m_images.has_value();

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setFont(m_list->font());
    // The list's own erase, which the table's selection panel would otherwise replace.
    painter->fillRect(cell.rect, m_list->palette().color(QPalette::Base));
    if (m_list->GetColumnType(column) == Progress)
        PaintProgress(*painter, cell, info);
    else
        PaintText(*painter, cell, info, AlignmentOf(column));
    painter->restore();
}

void ListCellPainter::PaintText(QPainter& painter, const CellToPaint& cell, const CellInfo& info,
    Qt::Alignment alignment) const
{
    const QRect& rect = cell.rect;
    // The bottom pixel is where grid lines go.
    FillBackground(painter, rect.adjusted(0, 0, 0, -1), cell.selected);

    int textLeft = rect.left() + 3;
    if (cell.hasImage) {
        const QRect imageBox(rect.left(), rect.top(), rect.height() - 1, rect.height());
        painter.save();
        painter.setClipRect(imageBox);
        m_list->m_images->Draw(painter, info.image, imageBox.topLeft());
        painter.restore();
        textLeft = imageBox.left() + imageBox.width() + 3;
    }

    const QPalette& palette = m_list->palette();
    QColor textColour = cell.selected ? SelectedText(palette) : palette.color(QPalette::Text);
    if (!cell.selected && !(info.flags & CellInfo::Enabled))
        textColour = ContrastLook::Instance().Painted(DisabledText(), palette.color(QPalette::Base));
    const QRect textBox(QPoint(textLeft, rect.top()), rect.bottomRight());
    painter.setClipRect(textBox);
    painter.setPen(textColour);
    // A text wider than its cell ends in an ellipsis; the item's tooltip and
    // accessible text keep the whole of it.
    const QString shown = painter.fontMetrics().elidedText(cell.text, Qt::ElideMiddle, textBox.width() - 3);
    painter.drawText(textBox, alignment | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

// The program's own selection colours are light: dark text reads on them
// whatever the desktop's highlighted text is.
QColor ListCellPainter::SelectedText(const QPalette& palette)
{
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    return ContrastLook::Readable(ContrastLook::Readable(text, SelectedTop()), SelectedBottom());
}

void ListCellPainter::PaintProgress(QPainter& painter, const CellToPaint& cell, const CellInfo& info) const
{
    const QRect& rect = cell.rect;
    const QPalette& palette = m_list->palette();
    FillBackground(painter, rect, cell.selected);

    // An image's square stays empty before the bar.
    const int frameLeft = cell.hasImage ? rect.height() + 3 : 3;
    const QRect frame = rect.adjusted(frameLeft, 2, -2, -2);
    painter.setBrush(palette.color(QPalette::Base));
    painter.setPen(palette.color(QPalette::Dark));
    painter.drawRoundedRect(frame.adjusted(0, 0, -1, -1), 2.5, 2.5);
    painter.setPen(palette.color(QPalette::Button));
    painter.drawRoundedRect(frame.adjusted(1, 1, -2, -2), 1.0, 1.0);

    const double fraction = ProgressFraction(info.progressPosition, info.progressMaximum);
    const QRect bar = frame.adjusted(3, 3, -3, -3);
    const int fillWidth = qMin(int(fraction * frame.width()), bar.width());
    // A failed bar shows as failed however little it had done: the rest of it
    // takes the failure's light colour.
    if (info.progressColour == ProgressFailed && fillWidth < bar.width())
        painter.fillRect(bar.adjusted(qMax(0, fillWidth), 0, 0, 0), FailedRest());
    if (fillWidth > 0) {
        const auto [top, bottom] = ProgressGradient(info.progressColour);
        FillVerticalGradient(painter, QRect(bar.left(), bar.top(), fillWidth, bar.height()), top, bottom);
    }

    const QString text = m_list->m_showPercent ? PercentText(fraction) : cell.text;
    painter.setPen(PercentColour(palette));
    painter.setClipRect(rect);
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text);
}

QString ListCellPainter::PercentText(double fraction)
{
    return QString::asprintf("%.2f%%", fraction * 100.0);
}

// The percentage stands on the bar's colours and on the empty frame; the
// list's text colour reads on each of them, a selected row included.
QColor ListCellPainter::PercentColour(const QPalette& palette)
{
    return palette.color(QPalette::Active, QPalette::Text);
}

void ListCellPainter::FillBackground(QPainter& painter, const QRect& rect, bool selected) const
{
    if (selected)
        FillVerticalGradient(painter, rect, SelectedTop(), SelectedBottom());
    else
        painter.fillRect(rect, m_list->palette().color(QPalette::Base));
}

Qt::Alignment ListCellPainter::AlignmentOf(int column) const
{
    const QTableWidgetItem* header = m_list->horizontalHeaderItem(column);
    if (!header)
        return Qt::AlignHCenter;
    return Qt::Alignment(header->textAlignment()) & Qt::AlignHorizontal_Mask;
}

} // namespace ListCtrlEx
