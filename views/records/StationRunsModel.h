#pragma once
#include "records/FinishedRun.h"

#include <QAbstractTableModel>
#include <QList>

// A unit's runs as the Station page's table shows them, newest first, with the
// headers in the language of the login.
class StationRunsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Finished, Station, Cell, Result, Failure, Dump, Folder, ColumnCount };

    explicit StationRunsModel(QObject* parent = nullptr);

    void setRuns(QList<FinishedRun> runs);
    const FinishedRun* run(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString text(const FinishedRun& run, int column) const;

    QList<FinishedRun> m_runs;
};
