#pragma once
#include "records/FinishedRun.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

// One connection to a station's SQLite file. Writing opens (and creates) the file
// in WAL mode with full syncs, so a committed row survives a crash of the program
// or of the machine and a crash never leaves the file unreadable; reading opens an
// existing file only. A connection belongs to the thread that opened it.
class StationDatabase {
public:
    enum class Access { Write, Read };

    // ZARV_RECORDS_DB when set, else Records/station.sqlite in the program directory.
    static QString defaultPath();

    explicit StationDatabase(QString path);
    ~StationDatabase();

    StationDatabase(const StationDatabase&) = delete;
    StationDatabase& operator=(const StationDatabase&) = delete;

    // Nothing when the file is open and at the current schema; else the reason.
    std::optional<QString> open(Access access);
    bool isOpen() const { return m_open; }
    const QString& path() const { return m_path; }
    QSqlDatabase& connection() { return m_database; }

    // Commits one row; nothing on success, else the reason.
    std::optional<QString> insert(const FinishedRun& run);

private:
    std::optional<QString> prepareForWriting();

    QString m_path;
    QString m_connectionName;
    QSqlDatabase m_database;
    bool m_open = false;
};
