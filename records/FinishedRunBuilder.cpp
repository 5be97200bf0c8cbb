/*
 * Turns a FinishedCell into one FinishedRun row. Facts the cell holds directly are copied; start
 * time, finish time and time spent are read from the cell's key=value record lines; the USB
 * address and failure reason are taken from the page's coloured lines. A finish time that is
 * missing or unreadable falls back to the clock's current time, and a missing start time falls
 * back to the finish time.
 */
#include "records/FinishedRunBuilder.h"

#include "common/LineColour.h"
#include "common/ProcessGlobals.h"
#include "config/UserConfiguration.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QSysInfo>
#include <QUuid>

namespace {

const QString kUsbAddressMarker = QStringLiteral("USB address is: ");

// A role's English word; a number that names no working role stays a number.
QString roleName(int32_t number)
{
    // A number whose role does not operate a station is stored as the bare number.
    const RoleEntry& role = RoleEntryForNumber(number);
    return role.operatesStation ? QString::fromUtf8(role.groupWord.english) : QString::number(number);
}

RunResult RunResultOf(CellResult result)
{
    // Every result other than passed or cut off is stored as failed.
    switch (result) {
    case ResultPassed: return RunResult::Passed;
    case ResultCutOff: return RunResult::CutOff;
    default: return RunResult::Failed;
    }
}

QString packagePath()
{
    // The user configuration is loaded afresh on each build; with no package path set, the path is
    // empty.
    UserConfiguration configuration;
    configuration.Load();
    return configuration.PackagePath().value_or(QString());
}

} // namespace

FinishedRunBuilder::FinishedRunBuilder(const FinishedCell& cell)
    : m_cell(cell)
{
}

std::optional<QString> FinishedRunBuilder::recordValue(const QString& key) const
{
    const QString prefix = key + u'=';
    // The first line beginning with "key=" wins, and the rest of that line is returned:
    // "SpendTime=93500" gives "93500".
    for (const QString& line : m_cell.recordLines) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    }
    return std::nullopt;
}

std::int64_t FinishedRunBuilder::recordTime(const QString& key, std::int64_t fallback) const
{
    const std::optional<QString> text = recordValue(key);
    if (!text)
        return fallback;
    const QDateTime time = QDateTime::fromString(*text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Text that does not match the yyyy-MM-dd HH:mm:ss form gives the fallback.
    return time.isValid() ? time.toSecsSinceEpoch() : fallback;
}

QStringList FinishedRunBuilder::pageTexts(RgbColour colour) const
{
    const QString cellPrefix = QStringLiteral("CELL%1: ").arg(m_cell.cell);
    QStringList texts;
    for (const PageLine& line : m_cell.page) {
        if (line.colour != colour)
            continue;
        // For cell 3, "10:00:01 CELL3: USB address is: 1-2.4" becomes "USB address is: 1-2.4"; a
        // line without the prefix is kept whole, and each result is trimmed.
        const qsizetype at = line.text.indexOf(cellPrefix);
        texts.append((at < 0 ? line.text : line.text.mid(at + cellPrefix.size())).trimmed());
    }
    return texts;
}

QString FinishedRunBuilder::usbAddress() const
{
    const QStringList lines = pageTexts(lineColourRgb(LineProgress));
    // The search runs from the last progress line backwards, so the most recent address wins.
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        const qsizetype at = line->indexOf(kUsbAddressMarker);
        if (at >= 0)
            return line->mid(at + kUsbAddressMarker.size()).trimmed();
    }
    return {};
}

// The page's last error line is the "Failed!" of the result itself; the engine's
// reason, when it gave one, is the error line before it.
QString FinishedRunBuilder::failureText() const
{
    const QStringList lines = pageTexts(lineColourRgb(LineError));
    if (lines.isEmpty())
        return {};
    // With only one error line, that line is the failure text.
    return lines.size() >= 2 ? lines.at(lines.size() - 2) : lines.last();
}

FinishedRun FinishedRunBuilder::build() const
{
    // The time comes from Clock::instance, so a test can set it.
    const std::int64_t now = Clock::instance().now().toSecsSinceEpoch();
    FinishedRun run;
    run.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    run.station = m_cell.station.isEmpty() ? QSysInfo::machineHostName() : m_cell.station;
    run.cell = m_cell.cell;
    run.usbAddress = usbAddress();
    run.model = m_cell.modelName;
    run.packagePath = packagePath();
    run.packageVersion = m_cell.packageVersion;
    run.serialNumber = m_cell.serialNumber;
    run.role = roleName(g_nUserRole);
    run.finishedAt = recordTime(QStringLiteral("FinishTime"), now);
    // The start time falls back to the already-resolved finish time, so a run with no StartTime
    // lasts zero seconds.
    run.startedAt = recordTime(QStringLiteral("StartTime"), run.finishedAt);
    // SpendTime is taken as milliseconds and truncated to seconds: 93500 gives 93. A missing or
    // non-numeric value gives 0.
    run.secondsSpent = recordValue(QStringLiteral("SpendTime")).value_or(QString()).toLongLong() / 1000;
    run.result = RunResultOf(m_cell.result);
    // A passed run gets no failure text, even if its page has error lines.
    if (m_cell.result != ResultPassed)
        run.failureText = failureText();
    run.dumpPath = m_cell.dumpPath.value_or(QString());
    run.recordFolder = m_cell.recordFolder.value_or(QString());
    return run;
}
