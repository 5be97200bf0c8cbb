// How long the program takes from process start to the first paint of its login
// window, beside a bare Qt dialog program measured in the same run.
//
//   bench_startup [--rounds N]
//
// Each round starts this benchmark twice as a child: once as a bare dialog, once
// going through the program's own start-up (services, single-instance marker,
// settings, catalogue, login window). A child prints the monotonic clock at its
// window's first paint and ends; the parent took the clock just before starting
// it. Children run on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise, with a lock folder of their own so a running program does not count.
#include "app/LoginWnd.h"
#include "app/ZARVUIApp.h"
#include "platform/CommandLine.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <vector>

namespace {

qint64 MonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Prints the time of the watched window's first paint and ends the process.
class FirstPaintReporter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_reported) {
            m_reported = true;
            std::printf("%lld\n", static_cast<long long>(MonotonicNanoseconds()));
            std::fflush(stdout);
            QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_reported = false;
};

int RunBareDialog(int argc, char** argv)
{
    QApplication application(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Bare dialog"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("A dialog with a label and a button."), &dialog));
    layout->addWidget(new QPushButton(QStringLiteral("OK"), &dialog));
    FirstPaintReporter reporter;
    dialog.installEventFilter(&reporter);
    dialog.show();
    return application.exec();
}

int RunProgramLogin(int argc, char** argv)
{
    QApplication application(argc, argv);
    // The login is what is measured, so it is shown even offscreen.
    CZARVUIApp app(Platform::windowsCommandLine(1, argv), CZARVUIApp::Screen::Present);
    FirstPaintReporter reporter;
    // The reporter must see the login's first paint, so it is installed on every
    // widget as it is made, before the start-up shows the login.
    application.installEventFilter(&reporter);
    if (!app.InitInstance()) {
        std::fprintf(stderr, "bench_startup: the program's start-up failed\n");
        return 1;
    }
    return application.exec();
}

std::optional<double> MeasureChild(const QString& mode, const QString& lockFolder)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), lockFolder);
    child.setProcessEnvironment(environment);
    const qint64 started = MonotonicNanoseconds();
    child.start(QCoreApplication::applicationFilePath(), {mode});
    if (!child.waitForFinished(60000) || child.exitCode() != 0) {
        std::fprintf(stderr, "bench_startup: %s child failed: %s\n", qPrintable(mode),
                     child.readAllStandardError().constData());
        return std::nullopt;
    }
    bool ok = false;
    const qint64 painted = child.readAllStandardOutput().trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return double(painted - started) / 1e6;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

int RunBenchmark(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    int rounds = 10;
    const QStringList arguments = application.arguments();
    const int roundsAt = int(arguments.indexOf(QStringLiteral("--rounds")));
    if (roundsAt > 0 && roundsAt + 1 < arguments.size())
        rounds = qMax(1, arguments[roundsAt + 1].toInt());

    QTemporaryDir lockFolder;
    std::vector<double> bare;
    std::vector<double> login;
    // Alternating the two spreads any change of the machine's load over both.
    for (int round = 0; round < rounds; ++round) {
        const std::optional<double> bareTime = MeasureChild(QStringLiteral("--bare-dialog"), lockFolder.path());
        const std::optional<double> loginTime = MeasureChild(QStringLiteral("--program-login"), lockFolder.path());
        if (!bareTime || !loginTime)
            return 1;
        bare.push_back(*bareTime);
        login.push_back(*loginTime);
    }
    const double bareMedian = Median(bare);
    const double loginMedian = Median(login);
    std::printf("process start to first paint, median of %d rounds\n", rounds);
    std::printf("  bare Qt dialog       %8.1f ms (fastest %.1f)\n", bareMedian, *std::min_element(bare.begin(), bare.end()));
    std::printf("  ZARV_UI login window %8.1f ms (fastest %.1f)\n", loginMedian,
                *std::min_element(login.begin(), login.end()));
    std::printf("  ratio                %8.2f (goal: at most 1.5)\n", loginMedian / bareMedian);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--bare-dialog") == 0)
        return RunBareDialog(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--program-login") == 0)
        return RunProgramLogin(argc, argv);
    return RunBenchmark(argc, argv);
}
