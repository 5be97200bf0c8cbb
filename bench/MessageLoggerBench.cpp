// Feeds the message logger cell lines and prints the cost per line at the start
// and at the end of each run, and what a line keeps in memory: a page that grows
// for a whole shift must not make adding to it dearer.
//   1. a million lines of a realistic mix over the eight cells, into the model;
//   2. a hundred thousand shown lines on one cell's page, into the model;
//   3. the same through the controller's CellMessage to the message logger page
//      on show, with the event loop run after every block as the program runs it.
#include "download/DownloadCore.h"
#include "platform/ProgramDirectory.h"
#include "records/MessageLoggerModel.h"
#include "tests/support/PaneFrame.h"
#include "views/records/MessageLoggerDlg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>

#include <malloc.h>

#include <cstdio>
#include <functional>

namespace {

constexpr int kMixedLines = 1'000'000;
constexpr int kOnePageLines = 100'000;
constexpr int kBlock = 10'000;

const QString kShown = QStringLiteral("Downloading all files: partition system written, 57 %");
const QString kRecord = QStringLiteral("Attribute_Item=some value");

using AppendLine = std::function<void(int index)>;
using AfterBlock = std::function<void()>;

struct RunFigures {
    double firstNanoseconds = 0;
    double lastNanoseconds = 0;
    double linesPerSecond = 0;
    double bytesPerLine = 0;
};

size_t heapInUse()
{
    return mallinfo2().uordblks;
}

double nanosecondsPerLine(const AppendLine& append, const AfterBlock& afterBlock, int first)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = first; i < first + kBlock; ++i)
        append(i);
    afterBlock();
    return double(timer.nsecsElapsed()) / kBlock;
}

RunFigures run(const AppendLine& append, int lines, const AfterBlock& afterBlock = [] {})
{
    RunFigures figures;
    const size_t heapBefore = heapInUse();
    QElapsedTimer total;
    total.start();
    figures.firstNanoseconds = nanosecondsPerLine(append, afterBlock, 0);
    for (int block = kBlock; block < lines; block += kBlock)
        figures.lastNanoseconds = nanosecondsPerLine(append, afterBlock, block);
    figures.linesPerSecond = lines / (double(total.nsecsElapsed()) / 1e9);
    figures.bytesPerLine = double(heapInUse() - heapBefore) / lines;
    return figures;
}

void print(const char* title, const RunFigures& figures)
{
    std::printf("%s\n", title);
    std::printf("  lines per second:         %.0f\n", figures.linesPerSecond);
    std::printf("  cost per line, first %dk: %.0f ns\n", kBlock / 1000, figures.firstNanoseconds);
    std::printf("  cost per line, last %dk:  %.0f ns\n", kBlock / 1000, figures.lastNanoseconds);
    std::printf("  last / first:             %.2f\n", figures.lastNanoseconds / figures.firstNanoseconds);
    std::printf("  heap per line:            %.0f bytes\n", figures.bytesPerLine);
}

void mixedLinesOverEightCells()
{
    MessageLoggerModel logger;
    const RunFigures figures = run(
        [&](int i) {
            const int cell = i % kCellCount;
            if (i % 10 == 0)
                logger.AppendCellMessage(cell, kRecord, kRecordLineRgb);
            else
                logger.AppendCellMessage(cell, kShown, lineColourRgb(i % 4));
        },
        kMixedLines);
    print("1,000,000 mixed lines over 8 cells (model)", figures);
}

void shownLinesOnOnePage()
{
    MessageLoggerModel logger;
    const RunFigures figures = run(
        [&](int i) { logger.AppendCellMessage(3, kShown, lineColourRgb(i % 4)); }, kOnePageLines);
    print("100,000 shown lines on cell 3's page (model)", figures);
    std::printf("  lines on the page:        %zu\n", logger.page(3).lineCount());
}

void shownLinesThroughTheControllerToThePageOnShow()
{
    CMessageLoggerDlg logger;
    logger.Create(nullptr);
    logger.resize(900, 400);
    logger.show();
    logger.Model().ShowPage(3);
    // Nothing but the cell pages.
    PaneFrame frame({.cellPages = &logger.Model()});
    RunFigures figures;
    {
        DownloadCore core;
        DownloadController& controller = core.controller();
        controller.AttachMainFrame(&frame);
        figures = run(
            [&](int i) { controller.CellMessage(3, kShown, LineColour(i % 4)); }, kOnePageLines,
            [] { QCoreApplication::processEvents(); });
    }
    print("100,000 shown lines through CellMessage to cell 3's page on show (model and window)", figures);
    std::printf("  lines on the page:        %d\n", logger.Page(3)->document()->blockCount() - 1);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir programDir;
    Platform::setProgramDirectory(programDir.path());
    mixedLinesOverEightCells();
    shownLinesOnOnePage();
    shownLinesThroughTheControllerToThePageOnShow();
    return 0;
}
