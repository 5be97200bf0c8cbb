#pragma once
#include <QSqlDatabase>
#include <QString>

#include <optional>

// One connection to the line's PostgreSQL server, named by a libpq connection URI
// (postgresql://user:password@host:port/database?option=value). Its runs table
// has the station file's columns with the run's id as the key, so a row sent
// twice is stored once. A connection belongs to the thread that opened it.
class LineServer {
public:
    // ZARV_RECORDS_URL when set, else the RECORDS_URL element of UserConfig.xml;
    // empty when the station sends to no server.
    static QString configuredUrl();

    explicit LineServer(QString url);
    ~LineServer();

    LineServer(const LineServer&) = delete;
    LineServer& operator=(const LineServer&) = delete;

    // Connects and makes the runs table if the server has none. Nothing on
    // success, else the reason (the password never appears in it).
    std::optional<QString> open();
    void close();
    bool isOpen() const { return m_database.isOpen(); }
    QSqlDatabase& connection() { return m_database; }
    // The URL without its password, for messages.
    QString displayUrl() const;

private:
    std::optional<QString> configure();
    std::optional<QString> createTable();

    QString m_url;
    QString m_connectionName;
    QSqlDatabase m_database;
};
