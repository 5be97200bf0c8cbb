#include "records/MessageLoggerModel.h"

#include "platform/Clock.h"
#include "platform/ProgramDirectory.h"
#include "records/CellPageListener.h"
#include "records/ScreenDumpWriter.h"
#include "records/StationRecorder.h"
#include "records/TestRecordWriter.h"


namespace {

const QString kNoSerialNumber = QStringLiteral("NOSN");
const QString kStationKey = QStringLiteral("TestStation=");

} // namespace

MessageLoggerModel::MessageLoggerModel()
    : m_dumpRoot(Platform::programDirectory() + QStringLiteral("DownloadScrrenDump"))
{
    for (Cell& cell : m_cells)
        cell.serialNumber = kNoSerialNumber;
}

void MessageLoggerModel::setListener(CellPageListener* listener)
{
    m_listener = listener;
}

void MessageLoggerModel::setRecorder(StationRecorder* recorder)
{
    m_recorder = recorder;
}

void MessageLoggerModel::setLogFunction(LogFunction log)
{
    m_log = std::move(log);
}

const MessageLoggerModel::Cell& MessageLoggerModel::cellOrEmpty(int cell) const
{
    static const Cell noCell{{}, {}, kNoSerialNumber};
    return IsCell(cell) ? m_cells[cell] : noCell;
}

const CellPageDocument& MessageLoggerModel::page(int cell) const
{
    return cellOrEmpty(cell).page;
}

const QStringList& MessageLoggerModel::recordLines(int cell) const
{
    return cellOrEmpty(cell).recordLines;
}

QString MessageLoggerModel::serialNumber(int cell) const
{
    return cellOrEmpty(cell).serialNumber;
}

void MessageLoggerModel::AppendCellMessage(int cell, const QString& text, RgbColour colour)
{
    if (!IsCell(cell))
        return;
    if (colour == kRecordLineRgb)
        collectRecordLine(cell, text);
    else if (colour == kMarkerLineRgb && !m_stationSeen)
        m_packageVersion = text;
    else
        showLine(cell, text, colour);
}

void MessageLoggerModel::collectRecordLine(int cell, const QString& text)
{
    Cell& state = m_cells[cell];
    const QString upper = text.toUpper();
    if (upper.contains(u"SN=")) {
        state.recordLines.append(upper);
        state.serialNumber = upper.size() > 3 ? upper.mid(3) : kNoSerialNumber;
    } else {
        state.recordLines.append(text);
    }
    if (!m_stationSeen && text.contains(kStationKey))
        noteStation(text);
}

void MessageLoggerModel::noteStation(const QString& text)
{
    m_station = text.mid(kStationKey.size());
    m_recordSwitch = m_station.contains(u"DOWNLOAD") || m_station.contains(u"UPGRADE");
    m_stationSeen = true;
}

// Each line is built in a buffer of exactly its size: pages keep every line for
// the whole download, so spare capacity would be kept too.
void MessageLoggerModel::showLine(int cell, const QString& text, RgbColour colour)
{
    static const std::array<QString, kCellCount> cellPrefixes = [] {
        std::array<QString, kCellCount> prefixes;
        for (int i = 0; i < kCellCount; ++i)
            prefixes[i] = QStringLiteral("CELL%1: ").arg(i);
        return prefixes;
    }();
    const QString& time = m_timePrefix.current();
    const QString& prefix = cellPrefixes[cell];
    QString line;
    line.reserve(time.size() + prefix.size() + text.size() + 1);
    line.append(time).append(prefix).append(text).append(u'\n');
    const PageLine& added = m_cells[cell].page.append({std::move(line), colour, kLineHeightTwips, kLineWeight});
    if (m_listener)
        m_listener->lineAppended(cell, added);
}

void MessageLoggerModel::ShowPage(int cell)
{
    if (!IsCell(cell))
        return;
    m_currentPage = cell;
    if (m_listener)
        m_listener->currentPageChanged(cell);
}

void MessageLoggerModel::ClearCellPage(int cell)
{
    if (!IsCell(cell))
        return;
    Cell& state = m_cells[cell];
    state.page.clear();
    state.recordLines.clear();
    state.serialNumber = kNoSerialNumber;
    if (m_listener)
        m_listener->pageCleared(cell);
}

bool MessageLoggerModel::WriteRecords(int cell, const QString& modelName, CellResult result)
{
    if (!IsCell(cell))
        return true;
    const Cell& state = m_cells[cell];
    const std::optional<QString> dump = ScreenDumpWriter(m_dumpRoot).write(state.page, modelName, cell, result == ResultPassed);
    if (dump)
        log(QStringLiteral("The download screen dump has been saved at: ") + *dump, MessageInformation);
    const std::optional<QString> folder = m_recordSwitch ? WriteTestRecord(cell, modelName) : std::nullopt;
    if (m_recorder) {
        m_recorder->recordCell({cell, modelName, result, state.page, state.recordLines, state.serialNumber,
                                m_stationSeen ? m_station : QString(), m_packageVersion, dump, folder});
    }
    return dump && (folder || !m_recordSwitch);
}

std::optional<QString> MessageLoggerModel::WriteTestRecord(int cell, const QString& modelName) const
{
    const Cell& state = m_cells[cell];
    const Outcome<QString> record =
        TestRecordWriter({cell, modelName, m_station, state.serialNumber, m_packageVersion, state.recordLines}).write();
    if (!record)
        log(QStringLiteral("Test record of cell %1 could not be written: %2").arg(cell).arg(record.error), MessageError);
    return record.value;
}

void MessageLoggerModel::log(const QString& text, MessageLevel level) const
{
    if (m_log)
        m_log(text, level);
}
