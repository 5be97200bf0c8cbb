#include "views/records/StationRunsModel.h"

#include "common/ProcessGlobals.h"

#include <QBrush>
#include <QDateTime>

namespace {

QString resultText(RunResult result)
{
    if (g_nLanguage == 1)
        return RunResultText(result);
    switch (result) {
    case RunResult::Passed: return QStringLiteral("通过");
    case RunResult::Failed: return QStringLiteral("失败");
    case RunResult::CutOff: return QStringLiteral("中断");
    }
    return {};
}

} // namespace

StationRunsModel::StationRunsModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void StationRunsModel::setRuns(QList<FinishedRun> runs)
{
    beginResetModel();
    m_runs = std::move(runs);
    endResetModel();
}

const FinishedRun* StationRunsModel::run(int row) const
{
    return row >= 0 && row < m_runs.size() ? &m_runs[row] : nullptr;
}

int StationRunsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_runs.size());
}

int StationRunsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString StationRunsModel::text(const FinishedRun& run, int column) const
{
    switch (column) {
    case Finished:
        return QDateTime::fromSecsSinceEpoch(run.finishedAt).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case Station: return run.station;
    case Cell: return QString::number(run.cell);
    case Result: return resultText(run.result);
    case Failure: return run.failureText;
    case Dump: return run.dumpPath;
    case Folder: return run.recordFolder;
    default: return {};
    }
}

QVariant StationRunsModel::data(const QModelIndex& index, int role) const
{
    const FinishedRun* shown = index.isValid() ? run(index.row()) : nullptr;
    if (!shown)
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return text(*shown, index.column());
    if (role == Qt::ForegroundRole && index.column() == Result && shown->result != RunResult::Passed)
        return QBrush(Qt::red);
    return {};
}

QVariant StationRunsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const english[] = {"Finished", "Station", "Cell", "Result", "Failure", "Screen dump", "Record folder"};
    static const char* const chinese[] = {"完成时间", "工位", "通道", "结果", "失败原因", "下载截屏", "测试记录"};
    if (section < 0 || section >= ColumnCount)
        return {};
    return QString::fromUtf8(g_nLanguage == 1 ? english[section] : chinese[section]);
}
