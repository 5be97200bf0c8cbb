#pragma once
#include <QString>

#include <optional>

class QSqlDatabase;

// The layout of a station's database file, its version kept in the file
// (PRAGMA user_version) and brought up to date in place: the steps from the file's
// version on, in one transaction. A file from a newer program is left alone.
class StationSchema {
public:
    static int currentVersion();

    // Nothing when the file is now at the current version; else the reason.
    static std::optional<QString> upgrade(QSqlDatabase& database);
    static std::optional<int> version(QSqlDatabase& database);
};
