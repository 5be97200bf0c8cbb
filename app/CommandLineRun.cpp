/*
 * Mirrors each general message to standard output with its time and level, echoes errors to
 * standard error, and settles the process exit status. An instance stands in front of the prompt
 * window through Transcript and passes every message on to it. StartMinimised runs the start, and
 * on a failed start it reports why and closes the frame. The exit status is file-level state
 * shared by the static Finish and ProcessExitStatus.
 */
#include "app/CommandLineRun.h"

#include "download/DownloadController.h"
#include "platform/Clock.h"

#include <QRegularExpression>
#include <QTimer>
#include <QWidget>

namespace {

// Stays Passed unless ReportNotStarted or Finish changes it.
int processExitStatus = CommandLineRun::Passed;

QString OneLine(const QString& text)
{
    // Each run of carriage returns and line feeds becomes one space after trimming, so every
    // message stays a single tab-separated line.
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
    return text.trimmed().replace(lineBreaks, QStringLiteral(" "));
}

void WriteLine(std::FILE* stream, const QString& line)
{
    const QByteArray bytes = line.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    // Each line is flushed at once, so a script reading the pipe sees messages as they happen.
    std::fflush(stream);
}

} // namespace

CommandLineRun::CommandLineRun(std::FILE* output, std::FILE* errors)
    : m_output(output)
    , m_errors(errors)
{
}

IPromptList* CommandLineRun::Transcript(IPromptList* promptWindow)
{
    m_promptWindow = promptWindow;
    return this;
}

void CommandLineRun::AddMessage(const QString& text, MessageLevel level)
{
    const MessageLevel shown = shownLevel(level);
    if (shown == MessageError) {
        // The last error is kept so that a failed start can quote it in NotStartedReason.
        m_lastError = OneLine(text);
        WriteLine(m_errors, QStringLiteral("ZARV_UI: ") + m_lastError);
    }
    const QString time = Clock::instance().now().time().toString(QStringLiteral("HH:mm:ss"));
    WriteLine(m_output, QStringLiteral("%1\t%2\t%3").arg(time).arg(shown).arg(OneLine(text)));
    if (m_promptWindow)
        m_promptWindow->AddMessage(text, level);
}

void CommandLineRun::StartMinimised(QWidget& frame, const std::function<bool()>& start)
{
    const bool started = start();
    // The frame is minimised whether or not the start succeeded; after a failed start it is then
    // closed from the event loop, once this call has returned.
    frame.setWindowState(frame.windowState() | Qt::WindowMinimized);
    if (started)
        return;
    ReportNotStarted();
    QTimer::singleShot(0, &frame, &QWidget::close);
}

void CommandLineRun::NoteProfileRead(ProfileRead outcome)
{
    m_profileRead = outcome;
}

void CommandLineRun::ReportNotStarted()
{
    WriteLine(m_errors, QStringLiteral("ZARV_UI: nothing was started: ") + NotStartedReason());
    processExitStatus = NoFinishedCell;
}

QString CommandLineRun::NotStartedReason() const
{
    switch (m_profileRead) {
    case ProfileRead::NoSavedProfile:
        return QStringLiteral("UserConfig.xml holds no saved download profile; log in once, save a profile with "
                              "Config, then run again.");
    case ProfileRead::Applied:
        return m_lastError.isEmpty() ? QStringLiteral("the download session could not start.")
                                     : QStringLiteral("the download session could not start: ") + m_lastError;
    default:
        return QStringLiteral("the download profile in UserConfig.xml could not be read.");
    }
}

void CommandLineRun::Finish(const DownloadController& controller)
{
    bool passed = false;
    bool failed = false;
    // A failed cell wins over passes: one passed and one failed cell give Failed, and no passed
    // and no failed cell give NoFinishedCell.
    for (int cell = 0; cell < kCellCount; ++cell) {
        passed = passed || controller.cellRunState(cell) == CellPassed;
        failed = failed || controller.cellRunState(cell) == CellFailed;
    }
    if (failed)
        processExitStatus = Failed;
    else if (!passed)
        processExitStatus = NoFinishedCell;
    else
        processExitStatus = controller.recordsLost() ? RecordsLost : Passed;
}

int CommandLineRun::ProcessExitStatus()
{
    return processExitStatus;
}
