#pragma once
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

// A PostgreSQL server of the test's own, in a temporary folder, on a free local
// port: made with initdb and run with pg_ctl from Debian's postgresql package, as
// the postgres user when the test runs as root. Stopped when it goes.
class PostgresServer {
public:
    static constexpr const char* kUser = "zarv";
    static constexpr const char* kPassword = "s3cret;'pw";

    // The folder holding initdb and pg_ctl, or empty when the package is missing.
    static QString programFolder();

    PostgresServer();
    ~PostgresServer();

    // Nothing when the server runs; else the reason.
    std::optional<QString> create();
    std::optional<QString> start();
    std::optional<QString> stop();
    // A connection URI for the server's postgres database.
    QString url(const QString& password = QString::fromLatin1(kPassword)) const;

private:
    std::optional<QString> run(const QString& program, const QStringList& arguments) const;
    std::optional<QString> giveToServerUser(const QString& path) const;

    QTemporaryDir m_dir;
    int m_port = 0;
    bool m_running = false;
};
