/*
 * A station page showing today's totals, an hourly chart, per-cell failures and a serial-number
 * search over recorded runs, all read from the station database. Database() opens the database
 * lazily and tries again on each call until it succeeds; SetRecorder drops it whenever the
 * recorder changes. Create builds the widgets and does a first Refresh, and after that each
 * runRecorded signal asks for a deferred refresh. Search fills the runs table and selects its
 * first row, and the two open buttons hand the selected run's dump or record folder to the desktop
 * service.
 */
#include "views/records/StationDlg.h"

#include "common/BilingualText.h"
#include "config/DesktopService.h"
#include "platform/Clock.h"
#include "records/StationQueries.h"
#include "records/StationRecorder.h"
#include "views/records/CellFailuresModel.h"
#include "views/records/HourlyYieldChart.h"
#include "views/records/StationRunsModel.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

constexpr BilingualText kPageName{"工位统计", "Station"};
constexpr BilingualText kUnitsName{"今日数量", "Units today"};
constexpr BilingualText kPassedName{"今日通过", "Passed today"};
constexpr BilingualText kFailedName{"今日失败", "Failed today"};
constexpr BilingualText kYieldName{"今日良率", "Yield today"};
constexpr BilingualText kChartName{"最近12小时每小时数量", "Units per hour, last 12 hours"};
constexpr BilingualText kCellTableName{"今日各通道失败数", "Failures per cell today"};
constexpr BilingualText kRunTableName{"该序列号的下载记录", "Runs of the unit"};
constexpr BilingualText kStatusName{"工位状态", "Station status"};
constexpr BilingualText kSerialCaption{"序列号:", "Serial number:"};
constexpr BilingualText kSerialName{"序列号", "Serial number"};
constexpr BilingualText kSearch{"查询", "Search"};
constexpr BilingualText kOpenDump{"打开下载截屏", "Open screen dump"};
constexpr BilingualText kOpenFolder{"打开测试记录", "Open record folder"};
constexpr BilingualText kNothingRecorded{"尚无下载记录。", "No phone has been recorded yet."};
constexpr BilingualText kUnitsFigure{"今日数量: %1", "Units today: %1"};
constexpr BilingualText kPassedFigure{"通过: %1", "Passed: %1"};
constexpr BilingualText kFailedFigure{"失败: %1", "Failed: %1"};
constexpr BilingualText kYieldFigure{"良率: %1", "Yield: %1"};
constexpr BilingualText kRunsFound{"%2 共 %1 条记录", "%1 run(s) of %2"};

// Figure labels are bold and two points larger than the label's default font.
QLabel* figureLabel(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setAccessibleName(name);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 2);
    label->setFont(font);
    return label;
}

// Builds a read-only table that selects one whole row at a time, has no row numbers and stretches
// its last column.
QTableView* tableView(QWidget* parent, QAbstractItemModel* model, const QString& name)
{
    auto* table = new QTableView(parent);
    table->setModel(model);
    table->setAccessibleName(name);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

QPushButton* button(QWidget* parent, const QString& caption)
{
    auto* pushButton = new QPushButton(caption, parent);
    pushButton->setAccessibleName(caption);
    return pushButton;
}

} // namespace

// Builds nothing; the widgets come from Create.
CStationDlg::CStationDlg(QWidget* parent)
    : QWidget(parent)
{
}

CStationDlg::~CStationDlg() = default;

bool CStationDlg::Create(QWidget* parent)
{
    if (parent)
        setParent(parent);
    setAccessibleName(kPageName.current());
    // The controls must exist before Refresh writes into them.
    BuildControls();
    Refresh();
    return true;
}

void CStationDlg::SetRecorder(StationRecorder* recorder)
{
    // Only this page's connections from the old recorder are dropped.
    if (m_recorder)
        disconnect(m_recorder, nullptr, this, nullptr);
    m_recorder = recorder;
    if (m_recorder)
        connect(m_recorder, &StationRecorder::runRecorded, this, &CStationDlg::ScheduleRefresh);
    // The open database may be at the old recorder's path; resetting it makes the next Database()
    // call open the new one.
    m_database.reset();
    Refresh();
}

void CStationDlg::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    auto* figures = new QHBoxLayout;
    m_units = figureLabel(this, kUnitsName.current());
    m_passed = figureLabel(this, kPassedName.current());
    m_failed = figureLabel(this, kFailedName.current());
    m_yield = figureLabel(this, kYieldName.current());
    for (QLabel* label : {m_units, m_passed, m_failed, m_yield})
        figures->addWidget(label);
    layout->addLayout(figures);

    auto* middle = new QHBoxLayout;
    m_chart = new HourlyYieldChart(this);
    m_chart->setAccessibleName(kChartName.current());
    m_chart->setMinimumHeight(180);
    // The chart and the cell table share this row 3 to 2; further down, the middle row and the
    // runs table share the height 3 to 2 as well.
    middle->addWidget(m_chart, 3);
    m_cells = new CellFailuresModel(this);
    m_cellTable = tableView(this, m_cells, kCellTableName.current());
    m_cellTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    middle->addWidget(m_cellTable, 2);
    layout->addLayout(middle, 3);

    layout->addWidget(BuildSearchRow());
    m_runs = new StationRunsModel(this);
    m_runTable = tableView(this, m_runs, kRunTableName.current());
    layout->addWidget(m_runTable, 2);
    m_status = new QLabel(this);
    m_status->setAccessibleName(kStatusName.current());
    layout->addWidget(m_status);
}

QWidget* CStationDlg::BuildSearchRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(kSerialCaption.current(), row);
    m_serial = new QLineEdit(row);
    m_serial->setAccessibleName(kSerialName.current());
    caption->setBuddy(m_serial);
    m_searchButton = button(row, kSearch.current());
    m_dumpButton = button(row, kOpenDump.current());
    m_folderButton = button(row, kOpenFolder.current());
    layout->addWidget(caption);
    layout->addWidget(m_serial, 1);
    for (QPushButton* pushButton : {m_searchButton, m_dumpButton, m_folderButton})
        layout->addWidget(pushButton);
    // Pressing Enter in the serial field and clicking the Search button run the same search.
    connect(m_serial, &QLineEdit::returnPressed, this, [this] { Search(m_serial->text()); });
    connect(m_searchButton, &QPushButton::clicked, this, [this] { Search(m_serial->text()); });
    connect(m_dumpButton, &QPushButton::clicked, this, &CStationDlg::OpenSelectedDump);
    connect(m_folderButton, &QPushButton::clicked, this, &CStationDlg::OpenSelectedFolder);
    return row;
}

// Phones that finish together are counted in one refresh.
void CStationDlg::ScheduleRefresh()
{
    m_refresh.Request();
}

// The file may not exist before the first phone: it is looked for again at each
// refresh.
StationDatabase* CStationDlg::Database()
{
    // An open database is reused; otherwise a new one is opened read-only from the recorder's
    // path, or from the default path when no recorder is set.
    if (m_database && m_database->isOpen())
        return m_database.get();
    m_database = std::make_unique<StationDatabase>(m_recorder ? m_recorder->databasePath() : StationDatabase::defaultPath());
    if (const std::optional<QString> error = m_database->open(StationDatabase::Access::Read)) {
        // A failure on a file that exists shows its error; a missing file only means nothing has
        // been recorded yet.
        ShowStatus(QFileInfo::exists(m_database->path()) ? *error : kNothingRecorded.current());
        m_database.reset();
        // The failed object is dropped, so the caller gets nullptr and the next call tries again.
        return nullptr;
    }
    return m_database.get();
}

void CStationDlg::Refresh()
{
    const QDateTime now = Clock::instance().now();
    // Midnight and the hour boundaries are built from today's date as local times.
    const std::int64_t midnight = QDateTime(now.date(), QTime(0, 0)).toSecsSinceEpoch();
    // The first bar is kHours - 1 hours before the current hour, so the last bar is the hour in
    // progress; for 12 hours at 14:37, the bars run from 03:00 to 14:00.
    const std::int64_t firstHour = QDateTime(now.date(), QTime(now.time().hour(), 0)).toSecsSinceEpoch() - (kHours - 1) * 3600;
    StationSummary today;
    // Starts from empty hour slots, so the chart still shows its hours when there is no database
    // or a query fails.
    QList<HourCounts> hours = StationQueries::emptyHours(firstHour, kHours);
    if (StationDatabase* database = Database()) {
        StationQueries queries(database->connection());
        const std::optional<StationSummary> summary = queries.summary(midnight);
        const std::optional<QList<HourCounts>> hourly = queries.hourly(firstHour, kHours);
        // Both queries must succeed, or the page shows zeroed figures; the status is cleared only
        // on success.
        if (summary && hourly) {
            today = *summary;
            hours = *hourly;
            ShowStatus({});
        } else {
            ShowStatus(queries.lastError());
        }
    }
    m_units->setText(kUnitsFigure.current().arg(today.total.units));
    m_passed->setText(kPassedFigure.current().arg(today.total.passed));
    // Failures are derived as units minus passed, the same way the cell table derives them.
    m_failed->setText(kFailedFigure.current().arg(today.total.units - today.total.passed));
    m_yield->setText(kYieldFigure.current()
                         .arg(today.total.units ? QString::number(today.total.yield() * 100.0, 'f', 1) + u'%'
                                                : QStringLiteral("-")));
    m_chart->setHours(hours);
    m_cells->setSummary(today);
    emit refreshed();
}

void CStationDlg::Search(const QString& serialNumber)
{
    // Surrounding spaces are trimmed. An empty serial or a missing database leaves the runs list
    // empty, which clears the table.
    const QString serial = serialNumber.trimmed();
    QList<FinishedRun> runs;
    if (StationDatabase* database = Database(); database && !serial.isEmpty()) {
        StationQueries queries(database->connection());
        // A failed query gives no runs, and the status shows its error instead of the count.
        runs = queries.findSerial(serial).value_or(QList<FinishedRun>());
        // The count is %1 and the serial is %2, so each language can place them in its own order.
        ShowStatus(queries.lastError().isEmpty() ? kRunsFound.current().arg(runs.size()).arg(serial)
                                                 : queries.lastError());
    }
    m_runs->setRuns(runs);
    m_runTable->resizeColumnsToContents();
    // Selecting the first run lets the open buttons work without a click.
    if (!runs.isEmpty())
        m_runTable->selectRow(0);
}

QString CStationDlg::SelectedPath(bool dump) const
{
    const QModelIndexList rows = m_runTable->selectionModel()->selectedRows();
    // No selection, or a row with no run behind it, gives an empty path.
    const FinishedRun* run = rows.isEmpty() ? nullptr : m_runs->run(rows.first().row());
    if (!run)
        return {};
    return dump ? run->dumpPath : run->recordFolder;
}

bool CStationDlg::OpenPath(const QString& path) const
{
    DesktopService* desktop = DesktopService::slot().get();
    // Returns false for an empty path, when no desktop service is registered, or when opening the
    // path fails.
    return !path.isEmpty() && desktop && desktop->openDocument(path);
}

bool CStationDlg::OpenSelectedDump()
{
    return OpenPath(SelectedPath(true));
}

bool CStationDlg::OpenSelectedFolder()
{
    return OpenPath(SelectedPath(false));
}

void CStationDlg::ShowStatus(const QString& status)
{
    // The status label is null until BuildControls creates it.
    if (m_status)
        m_status->setText(status);
}
