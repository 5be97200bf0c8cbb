#include "app/AboutDlg.h"
#include "app/CommandLineArguments.h"
#include "app/PlatformNoiseFilter.h"
#include "app/TerminationSignals.h"
#include "app/WindowServices.h"
#include "app/ZARVUIApp.h"
#include "platform/CommandLine.h"
#include "platform/MessageBox.h"

#include <QApplication>

#include <cstdio>

namespace {

// Without a display Qt could not start at all; offscreen, the program can still
// say why it ends instead of aborting.
void RunOffscreenWithoutDisplay()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

int Answer(const QString& text)
{
    std::fputs(qPrintable(text + u'\n'), stdout);
    return 0;
}

} // namespace

// A start that fails (bad arguments, another copy running, no usable
// UserConfig.xml, nobody to log in) ends with status 2, as a command-line run
// that finishes no cell does.
int main(int argc, char** argv)
{
    PlatformNoiseFilter::Install();
    RunOffscreenWithoutDisplay();
    QApplication application(argc, argv);
    const CommandLineArguments arguments(QCoreApplication::arguments().mid(1));
    if (arguments.Requested() == CommandLineArguments::Request::Help)
        return Answer(CommandLineArguments::HelpText());
    if (arguments.Requested() == CommandLineArguments::Request::Version)
        return Answer(CAboutDlg::VersionLine());

    CZARVUIApp app(Platform::windowsCommandLine(QCoreApplication::arguments()),
                   WindowServices::HasScreen() ? CZARVUIApp::Screen::Present : CZARVUIApp::Screen::Absent);
    // The application's services make the refusal a message box where there is a screen.
    if (arguments.Requested() == CommandLineArguments::Request::Refused) {
        Platform::messageBox(arguments.Refusal());
        return 2;
    }
    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::received, &application, [&app] { app.EndOnSignal(); });
    if (!app.InitInstance())
        return 2;
    return application.exec();
}
