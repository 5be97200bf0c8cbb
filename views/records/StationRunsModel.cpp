/*
 * Holds a list of finished runs and serves it to Qt views as a flat table whose columns follow the
 * Column enum. setRuns swaps the whole list inside a model reset. run() is the bounds-checked
 * accessor that data() and outside callers share. text() turns one field into display text, which
 * data() returns for the display and accessible roles, and data() paints any result other than
 * passed in red. Headers come from a per-column table indexed by section.
 */
#include "views/records/StationRunsModel.h"

#include "common/BilingualText.h"

#include <QBrush>
#include <QDateTime>

#include <array>

namespace {

// By RunResult; the English words are the stored ones.
constexpr std::array<BilingualText, 3> kResultTexts{{{"通过", "passed"}, {"失败", "failed"}, {"中断", "cut off"}}};

// Indexed by Column value, so the entries must stay in the enum's order.
constexpr std::array<BilingualText, StationRunsModel::ColumnCount> kHeaderTexts{{
    {"完成时间", "Finished"},
    {"工位", "Station"},
    {"通道", "Cell"},
    {"结果", "Result"},
    {"失败原因", "Failure"},
    {"下载截屏", "Screen dump"},
    {"测试记录", "Record folder"},
}};

} // namespace

StationRunsModel::StationRunsModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void StationRunsModel::setRuns(QList<FinishedRun> runs)
{
    // The begin/end pair brackets the swap so attached views drop their selection and re-read
    // rowCount and every cell instead of holding stale rows.
    beginResetModel();
    m_runs = std::move(runs);
    endResetModel();
}

const FinishedRun* StationRunsModel::run(int row) const
{
    // Out of range gives nullptr rather than a reference: with 5 runs, rows 5 and -1 both return
    // nullptr.
    return row >= 0 && row < m_runs.size() ? &m_runs[row] : nullptr;
}

int StationRunsModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the root has rows, and a cell never has children.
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
        // finishedAt is read as seconds since the epoch and shown in local time.
        return QDateTime::fromSecsSinceEpoch(run.finishedAt).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case Station: return run.station;
    case Cell: return QString::number(run.cell);
    // The RunResult value is the index into kResultTexts, so the result must be one of its three
    // values.
    case Result: return kResultTexts[size_t(run.result)].current();
    case Failure: return run.failureText;
    case Dump: return run.dumpPath;
    case Folder: return run.recordFolder;
    default: return {};
    }
}

QVariant StationRunsModel::data(const QModelIndex& index, int role) const
{
    // An invalid index or a row past the list both end here with an empty value.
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
    // Vertical headers and other roles keep the base class's answers.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // A section outside the columns gets an empty value rather than an index past the table.
    if (section < 0 || section >= ColumnCount)
        return {};
    return kHeaderTexts[size_t(section)].current();
}
