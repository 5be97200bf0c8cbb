#pragma once
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class QSqlDatabase;
class QTextStream;

// The records tool's commands on a station database, or with --all-stations on
// the line's server (LineServer::configuredUrl()):
//   summary [--since TIME] [--json]
//   find SERIAL [--json]
//   export --csv FILE [--since TIME]
// TIME is "today" or ISO 8601 (a date, or a date and time; local unless it names
// an offset). run() gives 0, or 2 after writing the reason on the error stream.
class RecordsCommand {
public:
    static constexpr int kFailed = 2;

    RecordsCommand(QStringList arguments, QTextStream& out, QTextStream& err);

    int run();

    static std::optional<std::int64_t> parseTime(const QString& text);

private:
    struct Options {
        QString command;
        QString serial;
        QString csvFile;
        std::int64_t since = 0;
        bool json = false;
        bool allStations = false;
    };

    std::optional<Options> parse();
    int fail(const QString& reason);
    int dispatch(const Options& options, QSqlDatabase& database);
    int summary(const Options& options, QSqlDatabase& database);
    int find(const Options& options, QSqlDatabase& database);
    int exportCsv(const Options& options, QSqlDatabase& database);
    int onLocalFile(const Options& options);
    int onServer(const Options& options);

    QStringList m_arguments;
    QTextStream& m_out;
    QTextStream& m_err;
};
