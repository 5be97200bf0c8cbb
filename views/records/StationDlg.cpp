#include "views/records/StationDlg.h"

#include "common/ProcessGlobals.h"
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

QString text(const char* english, const char* chinese)
{
    return QString::fromUtf8(g_nLanguage == 1 ? english : chinese);
}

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

CStationDlg::CStationDlg(StationRecorder* recorder, QWidget* parent)
    : QWidget(parent)
    , m_recorder(recorder)
{
}

CStationDlg::~CStationDlg() = default;

bool CStationDlg::Create(QWidget* parent)
{
    if (parent)
        setParent(parent);
    setAccessibleName(text("Station", "工位统计"));
    BuildControls();
    if (m_recorder)
        connect(m_recorder, &StationRecorder::runRecorded, this, &CStationDlg::ScheduleRefresh);
    Refresh();
    return true;
}

void CStationDlg::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    auto* figures = new QHBoxLayout;
    m_units = figureLabel(this, text("Units today", "今日数量"));
    m_passed = figureLabel(this, text("Passed today", "今日通过"));
    m_failed = figureLabel(this, text("Failed today", "今日失败"));
    m_yield = figureLabel(this, text("Yield today", "今日良率"));
    for (QLabel* label : {m_units, m_passed, m_failed, m_yield})
        figures->addWidget(label);
    layout->addLayout(figures);

    auto* middle = new QHBoxLayout;
    m_chart = new HourlyYieldChart(this);
    m_chart->setAccessibleName(text("Units per hour, last 12 hours", "最近12小时每小时数量"));
    m_chart->setMinimumHeight(180);
    middle->addWidget(m_chart, 3);
    m_cells = new CellFailuresModel(this);
    m_cellTable = tableView(this, m_cells, text("Failures per cell today", "今日各通道失败数"));
    m_cellTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    middle->addWidget(m_cellTable, 2);
    layout->addLayout(middle, 3);

    layout->addWidget(BuildSearchRow());
    m_runs = new StationRunsModel(this);
    m_runTable = tableView(this, m_runs, text("Runs of the unit", "该序列号的下载记录"));
    layout->addWidget(m_runTable, 2);
    m_status = new QLabel(this);
    m_status->setAccessibleName(text("Station status", "工位状态"));
    layout->addWidget(m_status);
}

QWidget* CStationDlg::BuildSearchRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(text("Serial number:", "序列号:"), row);
    m_serial = new QLineEdit(row);
    m_serial->setAccessibleName(text("Serial number", "序列号"));
    caption->setBuddy(m_serial);
    m_searchButton = button(row, text("Search", "查询"));
    m_dumpButton = button(row, text("Open screen dump", "打开下载截屏"));
    m_folderButton = button(row, text("Open record folder", "打开测试记录"));
    layout->addWidget(caption);
    layout->addWidget(m_serial, 1);
    for (QPushButton* pushButton : {m_searchButton, m_dumpButton, m_folderButton})
        layout->addWidget(pushButton);
    connect(m_serial, &QLineEdit::returnPressed, this, [this] { Search(m_serial->text()); });
    connect(m_searchButton, &QPushButton::clicked, this, [this] { Search(m_serial->text()); });
    connect(m_dumpButton, &QPushButton::clicked, this, &CStationDlg::OpenSelectedDump);
    connect(m_folderButton, &QPushButton::clicked, this, &CStationDlg::OpenSelectedFolder);
    return row;
}

// Phones that finish together are counted in one refresh.
void CStationDlg::ScheduleRefresh()
{
    if (m_refreshPosted)
        return;
    m_refreshPosted = true;
    QMetaObject::invokeMethod(this, &CStationDlg::Refresh, Qt::QueuedConnection);
}

// The file may not exist before the first phone: it is looked for again at each
// refresh.
StationDatabase* CStationDlg::Database()
{
    if (m_database && m_database->isOpen())
        return m_database.get();
    m_database = std::make_unique<StationDatabase>(m_recorder ? m_recorder->databasePath() : StationDatabase::defaultPath());
    if (const std::optional<QString> error = m_database->open(StationDatabase::Access::Read)) {
        ShowStatus(QFileInfo::exists(m_database->path()) ? *error : text("No phone has been recorded yet.", "尚无下载记录。"));
        m_database.reset();
        return nullptr;
    }
    return m_database.get();
}

void CStationDlg::Refresh()
{
    m_refreshPosted = false;
    const QDateTime now = Clock::instance().now();
    const std::int64_t midnight = QDateTime(now.date(), QTime(0, 0)).toSecsSinceEpoch();
    const std::int64_t firstHour = QDateTime(now.date(), QTime(now.time().hour(), 0)).toSecsSinceEpoch() - (kHours - 1) * 3600;
    StationSummary today;
    QList<HourCounts> hours = StationQueries::emptyHours(firstHour, kHours);
    if (StationDatabase* database = Database()) {
        StationQueries queries(database->connection());
        const std::optional<StationSummary> summary = queries.summary(midnight);
        const std::optional<QList<HourCounts>> hourly = queries.hourly(firstHour, kHours);
        if (summary && hourly) {
            today = *summary;
            hours = *hourly;
            ShowStatus({});
        } else {
            ShowStatus(queries.lastError());
        }
    }
    m_units->setText(text("Units today: %1", "今日数量: %1").arg(today.total.units));
    m_passed->setText(text("Passed: %1", "通过: %1").arg(today.total.passed));
    m_failed->setText(text("Failed: %1", "失败: %1").arg(today.total.units - today.total.passed));
    m_yield->setText(text("Yield: %1", "良率: %1")
                         .arg(today.total.units ? QString::number(today.total.yield() * 100.0, 'f', 1) + u'%'
                                                : QStringLiteral("-")));
    m_chart->setHours(hours);
    m_cells->setSummary(today);
    emit refreshed();
}

void CStationDlg::Search(const QString& serialNumber)
{
    const QString serial = serialNumber.trimmed();
    QList<FinishedRun> runs;
    if (StationDatabase* database = Database(); database && !serial.isEmpty()) {
        StationQueries queries(database->connection());
        runs = queries.findSerial(serial).value_or(QList<FinishedRun>());
        ShowStatus(queries.lastError().isEmpty() ? text("%1 run(s) of %2", "%2 共 %1 条记录").arg(runs.size()).arg(serial)
                                                 : queries.lastError());
    }
    m_runs->setRuns(runs);
    m_runTable->resizeColumnsToContents();
    if (!runs.isEmpty())
        m_runTable->selectRow(0);
}

QString CStationDlg::SelectedPath(bool dump) const
{
    const QModelIndexList rows = m_runTable->selectionModel()->selectedRows();
    const FinishedRun* run = rows.isEmpty() ? nullptr : m_runs->run(rows.first().row());
    if (!run)
        return {};
    return dump ? run->dumpPath : run->recordFolder;
}

bool CStationDlg::OpenPath(const QString& path) const
{
    DesktopService* desktop = DesktopService::slot().get();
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
    if (m_status)
        m_status->setText(status);
}
