#pragma once
#include "records/StationDatabase.h"
#include "widgets/DeferredCall.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class CellFailuresModel;
class HourlyYieldChart;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class StationRecorder;
class StationRunsModel;

// The settings view's Station page: today's units, passed, failed and yield, the
// last twelve hours as a chart, failures per cell, and a unit's runs found by its
// serial number with its screen dump and record folder a button away. It reads
// the station database and refreshes after each phone the recorder stores.
class CStationDlg : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHours = 12;

    explicit CStationDlg(QWidget* parent = nullptr);
    ~CStationDlg() override;

    bool Create(QWidget* parent);
    // The recorder whose rows are shown, refreshed after each it stores (not
    // owned); without one the page reads the default file.
    void SetRecorder(StationRecorder* recorder);

    // Reads today's figures again now.
    void Refresh();
    void Search(const QString& serialNumber);
    // Open the selected run's screen dump or record folder; false when there is none.
    bool OpenSelectedDump();
    bool OpenSelectedFolder();

    QLabel* UnitsLabel() const { return m_units; }
    QLabel* PassedLabel() const { return m_passed; }
    QLabel* FailedLabel() const { return m_failed; }
    QLabel* YieldLabel() const { return m_yield; }
    HourlyYieldChart* Chart() const { return m_chart; }
    QTableView* CellTable() const { return m_cellTable; }
    QTableView* RunTable() const { return m_runTable; }
    QLineEdit* SerialBox() const { return m_serial; }
    StationRunsModel* Runs() const { return m_runs; }
    CellFailuresModel* Cells() const { return m_cells; }

signals:
    void refreshed();

private:
    void BuildControls();
    QWidget* BuildSearchRow();
    void ScheduleRefresh();
    StationDatabase* Database();
    QString SelectedPath(bool dump) const;
    bool OpenPath(const QString& path) const;
    void ShowStatus(const QString& text);

    QPointer<StationRecorder> m_recorder;
    std::unique_ptr<StationDatabase> m_database;
    DeferredCall m_refresh{this, [this] { Refresh(); }};
    QLabel* m_units = nullptr;
    QLabel* m_passed = nullptr;
    QLabel* m_failed = nullptr;
    QLabel* m_yield = nullptr;
    QLabel* m_status = nullptr;
    HourlyYieldChart* m_chart = nullptr;
    QTableView* m_cellTable = nullptr;
    QTableView* m_runTable = nullptr;
    QLineEdit* m_serial = nullptr;
    QPushButton* m_searchButton = nullptr;
    QPushButton* m_dumpButton = nullptr;
    QPushButton* m_folderButton = nullptr;
    StationRunsModel* m_runs = nullptr;
    CellFailuresModel* m_cells = nullptr;
};
