#pragma once
#include "common/CellCount.h"
#include "records/StationSummary.h"

#include <QAbstractTableModel>

#include <array>

// Today's runs of each of the eight cells: units, failures and yield. The cell
// with the most failures is marked, so a worn cable or hub port stands out.
class CellFailuresModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Cell, Units, Failed, Yield, ColumnCount };

    explicit CellFailuresModel(QObject* parent = nullptr);

    void setSummary(const StationSummary& summary);
    // The cell with the most failures, or -1 when none failed.
    int worstCell() const { return m_worstCell; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString text(int cell, int column) const;

    std::array<RunCounts, kCellCount> m_cells{};
    int m_worstCell = -1;
};
