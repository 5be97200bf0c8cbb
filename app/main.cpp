#include "app/TerminationSignals.h"
#include "app/ZARVUIApp.h"
#include "platform/CommandLine.h"

#include <QApplication>

// A start that fails (another copy running, no usable UserConfig.xml) ends with
// status 2, as a command-line run that finishes no cell does.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    CZARVUIApp app(Platform::windowsCommandLine(argc, argv));
    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::received, &application, [&app] { app.EndOnSignal(); });
    if (!app.InitInstance())
        return 2;
    return application.exec();
}
