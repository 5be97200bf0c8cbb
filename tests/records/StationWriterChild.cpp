// station_writer_child DATABASE
// Stores runs in the station database without end, writing each run's id on
// standard output once its row is committed, until it is killed.
#include "records/StationDatabase.h"
#include "tests/records/StationRunSamples.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (application.arguments().size() != 2)
        return 2;
    StationDatabase database(application.arguments().at(1));
    if (const std::optional<QString> error = database.open(StationDatabase::Access::Write)) {
        std::fprintf(stderr, "%s\n", qPrintable(*error));
        return 1;
    }
    for (std::int64_t count = 0;; ++count) {
        const FinishedRun run = SampleRun(QStringLiteral("SN%1").arg(count), 1'700'000'000 + count);
        if (const std::optional<QString> error = database.insert(run)) {
            std::fprintf(stderr, "%s\n", qPrintable(*error));
            return 1;
        }
        std::printf("%s\n", qPrintable(run.id));
        std::fflush(stdout);
    }
}
