#pragma once
#include <QString>

#include <cstdint>
#include <optional>

// How a phone's run ended, as the station database stores it.
enum class RunResult { Passed, Failed, CutOff };

// The stored words; the database and the records tool show these.
inline QString RunResultText(RunResult result)
{
    switch (result) {
    case RunResult::Passed: return QStringLiteral("passed");
    case RunResult::Failed: return QStringLiteral("failed");
    case RunResult::CutOff: return QStringLiteral("cut off");
    }
    return {};
}

inline std::optional<RunResult> RunResultFromText(const QString& text)
{
    for (RunResult result : {RunResult::Passed, RunResult::Failed, RunResult::CutOff}) {
        if (text == RunResultText(result))
            return result;
    }
    return std::nullopt;
}

// One finished or cut-off phone: one row of the station database. Times are
// seconds since the epoch, so any time zone reads them alike.
struct FinishedRun {
    QString id; // a UUID, the row's key on every server it reaches
    QString station;
    int cell = 0;
    QString usbAddress;
    QString model;
    QString packagePath;
    QString packageVersion;
    QString serialNumber;
    QString role;
    std::int64_t startedAt = 0;
    std::int64_t finishedAt = 0;
    std::int64_t secondsSpent = 0;
    RunResult result = RunResult::Passed;
    QString failureText;
    QString dumpPath;
    QString recordFolder;
};
