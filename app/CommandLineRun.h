#pragma once
#include "config/UserConfig.h"
#include "download/relays/IPromptList.h"

#include <QString>

#include <cstdio>
#include <functional>

class DownloadController;
class QWidget;

// What command-line mode adds to the main frame for a station that runs it from
// a script: every line of the general message list also goes to standard output
// as "HH:MM:SS<TAB>level<TAB>text", a run that cannot start says why on standard
// error, and the process's exit status tells how the run ended.
class CommandLineRun : public IPromptList {
public:
    // Passed: every phone that started passed. Failed: a phone failed or was cut
    // off. RecordsLost: every phone passed, but a screen dump or test record
    // could not be written.
    enum ExitStatus { Passed = 0, Failed = 1, NoFinishedCell = 2, RecordsLost = 3 };

    explicit CommandLineRun(std::FILE* output = stdout, std::FILE* errors = stderr);

    // Stands in front of the prompt window (none is fine) and returns itself.
    IPromptList* Transcript(IPromptList* promptWindow);
    void AddMessage(const QString& text, MessageLevel level) override;

    // Runs start as the frame's Start, shows the frame minimised and closes it at
    // once when the start did not reach the engine (start says whether it did).
    void StartMinimised(QWidget& frame, const std::function<bool()>& start);
    void NoteProfileRead(ProfileRead outcome);
    // Decides the process's exit status from the cells' results and the records
    // written; called as the frame closes after a command-line run or a signal.
    static void Finish(const DownloadController& controller);

    // The status the process ends with; Passed unless a command-line run said otherwise.
    static int ProcessExitStatus();

private:
    // Says on standard error why nothing was started.
    void ReportNotStarted();
    QString NotStartedReason() const;

    std::FILE* m_output;
    std::FILE* m_errors;
    IPromptList* m_promptWindow = nullptr;
    ProfileRead m_profileRead = ProfileRead::Applied;
    QString m_lastError;
};
