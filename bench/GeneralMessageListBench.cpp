// Adds a million rows to the general message list through the controller's
// LogMessage, with the prompt window on screen, and prints the cost per row over
// the first and the last 100,000 rows and the memory each row takes: a long shift
// of messages must cost the same per row at its end and stay small.
#include "download/DownloadCore.h"
#include "tests/support/PaneFrame.h"
#include "views/GeneralMessageModel.h"
#include "views/ZARVPromptWnd.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

constexpr int kRows = 1'000'000;
constexpr int kStretch = 100'000;
// The event loop runs between bursts, as it does between engine reports.
constexpr int kBurst = 100;

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// A message of the usual kinds and lengths, different on every row.
QString message(int row)
{
    const int cell = row % 8;
    switch (row % 4) {
    case 0: return QStringLiteral("CELL%1 detects device connected... (%2)").arg(cell).arg(row);
    case 1: return QStringLiteral("Cell %1 USB address is: USB1-%2").arg(cell).arg(row);
    case 2: return QStringLiteral("Cell %1: download all files successful! %2").arg(cell).arg(row);
    default: return QStringLiteral("Cell %1: download files failed! %2").arg(cell).arg(row);
    }
}

// This thread's processor time: a busy machine stretches the wall clock, not this.
qint64 threadNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

double nanosecondsPerRow(DownloadController& controller, int first, int count)
{
    const qint64 start = threadNanoseconds();
    for (int row = first; row < first + count; ++row) {
        controller.LogMessage(message(row), MessageLevel(row % 3));
        if (row % kBurst == kBurst - 1)
            QCoreApplication::processEvents();
    }
    return double(threadNanoseconds() - start) / count;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CZARVPromptWnd prompt;
    prompt.resize(1280, 300);
    prompt.show();
    // The prompt window and nothing else.
    PaneFrame frame({.promptList = &prompt});
    DownloadCore core;
    DownloadController& controller = core.controller();
    controller.AttachMainFrame(&frame);
    QCoreApplication::processEvents();

    const qint64 before = residentBytes();
    QElapsedTimer total;
    total.start();
    const double first = nanosecondsPerRow(controller, 0, kStretch);
    nanosecondsPerRow(controller, kStretch, kRows - 2 * kStretch);
    const double last = nanosecondsPerRow(controller, kRows - kStretch, kStretch);
    const double seconds = double(total.nsecsElapsed()) / 1e9;
    const qint64 after = residentBytes();

    std::printf("rows added:                  %d\n", prompt.Messages().Count());
    std::printf("rows per second (wall):      %.0f\n", kRows / seconds);
    std::printf("cost per row, first 100k:    %.0f ns of processor time\n", first);
    std::printf("cost per row, last 100k:     %.0f ns (%.2f x the start; goal at most 1.2)\n", last, last / first);
    std::printf("memory per row:              %.0f bytes (goal under 300)\n", double(after - before) / kRows);
    std::fflush(stdout);
    return 0;
}
