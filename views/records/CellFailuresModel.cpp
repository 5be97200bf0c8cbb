/*
 * A table model with one row per cell and columns for its name, units, failures and yield. It is
 * filled from a StationSummary by setSummary, which also picks the cell with the most failures for
 * a tinted background.
 */
#include "views/records/CellFailuresModel.h"

#include "common/CellCount.h"
#include "common/BilingualText.h"

#include <QBrush>
#include <QColor>

#include <array>

namespace {

constexpr std::array<BilingualText, CellFailuresModel::ColumnCount> kHeaderTexts{{
    {"通道", "Cell"},
    {"数量", "Units"},
    {"失败", "Failed"},
    {"良率", "Yield"},
}};

} // namespace

CellFailuresModel::CellFailuresModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void CellFailuresModel::setSummary(const StationSummary& summary)
{
    // Cells missing from the new summary show zero rather than keeping their old counts.
    m_cells = {};
    m_worstCell = -1;
    std::int64_t most = 0;
    for (const CellCounts& cell : summary.cells) {
        // Entries whose cell is out of range are skipped, so they can't index past m_cells.
        if (!IsCell(cell.cell))
            continue;
        m_cells[cell.cell] = cell.counts;
        const std::int64_t failures = cell.counts.units - cell.counts.passed;
        // The test is strictly greater, so a cell with no failures never becomes worst and on a
        // tie the first cell in summary order wins; failures 2, 5 and 5 on cells 0, 1 and 2 pick
        // cell 1.
        if (failures > most) {
            most = failures;
            m_worstCell = cell.cell;
        }
    }
    // The row count never changes, so the whole table is reported changed instead of the model
    // being reset.
    emit dataChanged(index(0, 0), index(kCellCount - 1, ColumnCount - 1));
}

int CellFailuresModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kCellCount;
}

int CellFailuresModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString CellFailuresModel::text(int cell, int column) const
{
    const RunCounts& counts = m_cells[cell];
    switch (column) {
    case Cell: return QStringLiteral("CELL%1").arg(cell);
    case Units: return QString::number(counts.units);
    case Failed: return QString::number(counts.units - counts.passed);
    // With zero units there is no yield to compute, so a dash is shown and yield() is not called.
    case Yield: return counts.units ? QString::number(counts.yield() * 100.0, 'f', 1) + u'%' : QStringLiteral("-");
    default: return {};
    }
}

QVariant CellFailuresModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !IsCell(index.row()))
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return text(index.row(), index.column());
    // Only the worst cell gets a background; with m_worstCell at -1 no row matches.
    if (role == Qt::BackgroundRole && index.row() == m_worstCell)
        return QBrush(QColor(255, 200, 200));
    return {};
}

QVariant CellFailuresModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section < 0 || section >= ColumnCount)
        return {};
    return kHeaderTexts[size_t(section)].current();
}
