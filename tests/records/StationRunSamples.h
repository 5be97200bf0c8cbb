/*
 * Builds FinishedRun values for the station database tests and compares them. SampleRun fills
 * every field it knows from its arguments and fixed texts, and SameRun checks the same sixteen
 * fields one by one.
 */
#pragma once
#include "records/FinishedRun.h"

#include <QUuid>

// A run with every column filled, for the station database tests.
inline FinishedRun SampleRun(const QString& serialNumber, std::int64_t finishedAt, RunResult result = RunResult::Passed,
                             int cell = 0)
{
    FinishedRun run;
    // Each call makes a new UUID, so repeated samples never share an id; written without braces it
    // is 36 characters long.
    run.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    run.station = QStringLiteral("DOWNLOAD_A1");
    run.cell = cell;
    // The address follows the cell: cell 3 gives "1-2.3".
    run.usbAddress = QStringLiteral("1-2.%1").arg(cell);
    run.model = QStringLiteral("T98");
    run.packagePath = QStringLiteral("/data/fw.vkb");
    run.packageVersion = QStringLiteral("VKB_V1.2");
    run.serialNumber = serialNumber;
    run.role = QStringLiteral("SMT");
    // Starts 67 seconds before finishedAt, in line with secondsSpent.
    run.startedAt = finishedAt - 67;
    run.finishedAt = finishedAt;
    run.secondsSpent = 67;
    run.result = result;
    // Only runs that did not pass carry a failure text.
    run.failureText = result == RunResult::Passed ? QString() : QStringLiteral("eMMC check failed");
    run.dumpPath = QStringLiteral("/opt/zarv/DownloadScrrenDump/x.rtf");
    run.recordFolder = QStringLiteral("/mnt/e/TestRecord/VKT98");
    return run;
}

// All sixteen fields that SampleRun sets must be equal; a field of FinishedRun outside these
// sixteen is not compared.
inline bool SameRun(const FinishedRun& a, const FinishedRun& b)
{
    return a.id == b.id && a.station == b.station && a.cell == b.cell && a.usbAddress == b.usbAddress
        && a.model == b.model && a.packagePath == b.packagePath && a.packageVersion == b.packageVersion
        && a.serialNumber == b.serialNumber && a.role == b.role && a.startedAt == b.startedAt
        && a.finishedAt == b.finishedAt && a.secondsSpent == b.secondsSpent && a.result == b.result
        && a.failureText == b.failureText && a.dumpPath == b.dumpPath && a.recordFolder == b.recordFolder;
}
