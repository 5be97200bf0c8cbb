/*
 * Turns each engine report into updates to the cell pages, the log and cell state through the
 * controller. It maps message kinds to colours and levels and turns state codes into run states
 * and result lines. A finished state is acted on only when the controller grants the cell's
 * result, and then writes that cell's records, pressing Stop in one-shot or command-line mode.
 */
#include "download/EngineEventHandler.h"

#include "common/CellLinkState.h"
#include "common/LineColour.h"
#include "common/MessageLevel.h"
#include "common/ProcessGlobals.h"
#include "download/CellStates.h"
#include "download/DownloadController.h"
#include "download/ProgressShare.h"

namespace {

// The device record's link, as the engine numbers it.
enum EngineDeviceLink : int32_t { DeviceRemoved = 0, DeviceAttached = 1 };

// The state record's download states and the file kind that stands for all files.
enum EngineDownloadState : int32_t { kStateStarted = 1, kStatePassed = 2, kStateFailed = 3 };
constexpr int32_t kAllFiles = 3;

struct KindRoute {
    LineColour colour;
    MessageLevel level;
};

// A kind outside 0 to 5 on a cell's page is shown as engine information.
KindRoute routeOfMessageKind(int kind)
{
    // For example, kind 0 shows in the error colour on a cell page and at error level in the log,
    // while kind 7 shows as information in both.
    switch (kind) {
    case 0: return {LineError, MessageError};
    case 1: return {LineProgress, MessageSuccess};
    case 2:
    case 3: return {LineInformation, MessageSuccess};
    case 4: return {LineRecord, MessageSuccess};
    case 5: return {LineMarker, MessageSuccess};
    default: return {LineInformation, MessageInformation};
    }
}

QString fileKindPrefix(int fileKind)
{
    // A file kind outside 0 to 3 is shown as "...".
    switch (fileKind) {
    case 0: return QStringLiteral("Downloading VKB: ");
    case 1: return QStringLiteral("Donwloading Modem: ");
    case 2: return QStringLiteral("Downloading GPS: ");
    case 3: return QStringLiteral("Downloading all files: ");
    default: return QStringLiteral("...");
    }
}

} // namespace

EngineEventHandler::EngineEventHandler(DownloadController& controller)
    : m_controller(controller)
{
}

void EngineEventHandler::HandleMessage(const EngineMessageReport& report)
{
    const KindRoute route = routeOfMessageKind(report.kind);
    // A cell of -1 goes to the log; any other number outside the cells is dropped.
    if (report.cell == -1)
        m_controller.LogMessage(report.text, route.level);
    else if (IsCell(report.cell))
        m_controller.CellMessage(report.cell, report.text, route.colour);
}

void EngineEventHandler::HandleProgress(const EngineProgressRecord& record)
{
    // The cell is updated only when a percent comes back, and only shown if it changed.
    if (const std::optional<int> percent = ShownProgressPercent(record))
        m_controller.UpdateCellProgress(record.cell, *percent, CellRunning, ShowIfChanged);
}

void EngineEventHandler::FailCell(int cell)
{
    // Goes through the same path as a failure reported by the engine, including the result grant.
    HandleState({cell, kAllFiles, kStateFailed});
}

void EngineEventHandler::HandleState(const EngineStateRecord& record)
{
    const int cell = record.cell;
    if (!IsCell(cell))
        return;
    const bool finished = record.state == kStatePassed || record.state == kStateFailed;
    // If the result is not granted, the whole record is dropped, along with its message and
    // records.
    if (finished && !m_controller.TakeCellResult(cell))
        return;
    QString line = fileKindPrefix(record.fileKind);
    LineColour colour = LineInformation;
    switch (record.state) {
    // A started state prints "Download Started..." and then the bare prefix line in the progress
    // colour.
    case kStateStarted:
        m_controller.SetCellRunState(cell, CellRunning);
        m_controller.CellMessage(cell, QStringLiteral("Download Started..."), LineProgress);
        colour = LineProgress;
        break;
    case kStatePassed:
        line += QStringLiteral("Successful!");
        colour = LineSuccess;
        m_controller.SetCellRunState(cell, CellPassed);
        m_controller.UpdateCellProgress(cell, 100, CellPassed, ShowForced);
        break;
    case kStateFailed: {
        line += QStringLiteral("Failed!");
        colour = LineError;
        // The bar is redrawn at the percent the cell had reached, now in the failed look.
        const int reached = m_controller.CellProgress(cell);
        m_controller.SetCellRunState(cell, CellFailed);
        m_controller.UpdateCellProgress(cell, reached, CellFailed, ShowForced);
        break;
    }
    // An unknown state prints only the prefix, in the information colour.
    default:
        break;
    }
    m_controller.CellMessage(cell, line, colour);
    if (!finished)
        return;
    const bool passed = record.state == kStatePassed;
    SendResultRecordLines(cell, passed);
    m_controller.WriteCellRecords(cell, passed);
    if (m_controller.isOneShot() || IsCommandLineMode())
        m_controller.PressStop();
}

void EngineEventHandler::SendResultRecordLines(int cell, bool passed)
{
    // For cell 2 passing, the lines are TestResult=Pass, TesterId=2 and DUTId=2, then the empty
    // fields and the end marker.
    const QString lines[] = {
        passed ? QStringLiteral("TestResult=Pass") : QStringLiteral("TestResult=FailStop"),
        QStringLiteral("TesterId=%1").arg(cell),
        QStringLiteral("DUTId=%1").arg(cell),
        QStringLiteral("FailureMessage="),
        QStringLiteral("ErrorMessage="),
        QStringLiteral("Operator="),
        QStringLiteral("--end of file--"),
    };
    for (const QString& line : lines)
        m_controller.CellMessage(cell, line, LineRecord);
}

void EngineEventHandler::HandleDevice(const EngineDeviceReport& report)
{
    const int cell = report.cell;
    if (!IsCell(cell))
        return;
    // A link value other than 0 or 1 is ignored.
    if (report.link == DeviceRemoved) {
        m_controller.SetCellLink(cell, CellDisconnected);
    } else if (report.link == DeviceAttached) {
        // The page is cleared first, so it starts with the version and the address; the address
        // also goes to the log.
        m_controller.ClearCell(cell);
        m_controller.CellMessage(cell, SoftwareVersionText(), LineProgress);
        const QString address = QStringLiteral("Cell %1 USB address is: %2").arg(QString::number(cell), report.usbAddress);
        m_controller.CellMessage(cell, address, LineProgress);
        m_controller.LogMessage(address, MessageInformation);
        m_controller.SetCellLink(cell, CellConnected);
    }
}

void EngineEventHandler::HandleVerify(const EngineVerifyReport& report)
{
    m_controller.VerificationReported(report.status, report.kind, report.text);
}
