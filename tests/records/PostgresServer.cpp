/*
 * Starts a temporary PostgreSQL server for the record tests with the newest installed initdb and
 * pg_ctl. create writes the password to a file and initialises a data folder in a temporary
 * directory with scram-sha-256 password authentication. It then picks a free local port and calls
 * start; after that, stop and start can be repeated, and the destructor stops a server still
 * marked running. When the process runs as root, the folder and password file are handed to the
 * postgres user, and each program runs as that user through runuser. url builds the connection URL
 * with any password, so a test can present a wrong one.
 */
#include "tests/records/PostgresServer.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QUrl>

#include <pwd.h>
#include <unistd.h>

namespace {

bool runsAsRoot()
{
    return ::geteuid() == 0;
}

int freeLocalPort()
{
    QTcpServer probe;
    // Port 0 lets the system pick a free port; the probe releases it when it goes out of scope,
    // and 0 is returned if listening fails.
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

} // namespace

QString PostgresServer::programFolder()
{
    QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList names = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numeric;
    numeric.setNumericMode(true);
    // Numeric collation orders folder names such as 9 and 16 by value, and the sort is descending,
    // so the highest version that has both programs is chosen.
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) { return numeric.compare(a, b) > 0; });
    for (const QString& name : names) {
        const QString folder = versions.filePath(name + QStringLiteral("/bin"));
        if (QFile::exists(folder + QStringLiteral("/initdb")) && QFile::exists(folder + QStringLiteral("/pg_ctl")))
            return folder;
    }
    return {};
}

PostgresServer::PostgresServer() = default;

PostgresServer::~PostgresServer()
{
    // Only a running server is stopped, so a create that failed before start doesn't call pg_ctl.
    if (m_running)
        stop();
}

std::optional<QString> PostgresServer::giveToServerUser(const QString& path) const
{
    // Without root the server runs as the current user, who already owns these files, so nothing
    // is changed.
    if (!runsAsRoot())
        return std::nullopt;
    const passwd* user = ::getpwnam("postgres");
    if (!user)
        return QStringLiteral("there is no postgres user");
    // The postgres user must own the folder, because PostgreSQL refuses to run as root.
    if (::chown(QFile::encodeName(path).constData(), user->pw_uid, user->pw_gid) != 0)
        return QStringLiteral("cannot give %1 to the postgres user").arg(path);
    return std::nullopt;
}

std::optional<QString> PostgresServer::run(const QString& program, const QStringList& arguments) const
{
    QProcess process;
    process.setWorkingDirectory(m_dir.path());
    const QString path = programFolder() + u'/' + program;
    // runuser -u postgres runs the program as that user, and -- ends runuser's own options.
    if (runsAsRoot())
        process.start(QStringLiteral("runuser"), QStringList{"-u", "postgres", "--", path} + arguments);
    else
        process.start(path, arguments);
    // The limit is two minutes. On a timeout, a crash or a nonzero exit, the error carries both
    // output streams.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("%1 failed: %2%3")
            .arg(program, QString::fromLocal8Bit(process.readAllStandardError()),
                 QString::fromLocal8Bit(process.readAllStandardOutput()));
    return std::nullopt;
}

std::optional<QString> PostgresServer::create()
{
    if (!m_dir.isValid())
        return QStringLiteral("no temporary folder");
    const QString passwordFile = m_dir.filePath(QStringLiteral("password"));
    QFile file(passwordFile);
    // The password goes through a file, so it never appears on initdb's command line.
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(kPassword) + '\n') < 0)
        return QStringLiteral("cannot write the password file");
    file.close();
    for (const QString& path : {m_dir.path(), passwordFile}) {
        if (std::optional<QString> error = giveToServerUser(path))
            return error;
    }
    // -U names the superuser. --no-sync skips flushing to disk and the C locale keeps setup
    // independent of the host's language settings.
    if (std::optional<QString> error = run(QStringLiteral("initdb"),
                                           {"-D", m_dir.filePath(QStringLiteral("data")), "-U", kUser,
                                            "--pwfile=" + passwordFile, "--auth=scram-sha-256", "-E", "UTF8",
                                            "--locale=C", "--no-sync"}))
        return error;
    // The port is chosen once and kept, so a later start listens on the same port and earlier URLs
    // stay valid.
    m_port = freeLocalPort();
    return start();
}

std::optional<QString> PostgresServer::start()
{
    // -k puts the server's socket in the temporary folder, listen_addresses keeps it on loopback,
    // and fsync=off gives up durability for speed.
    const QString options = QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off")
                                .arg(QString::number(m_port), m_dir.path());
    // -w with -t 60 makes pg_ctl wait up to 60 seconds until the server is ready before returning.
    if (std::optional<QString> error = run(QStringLiteral("pg_ctl"),
                                           {"-D", m_dir.filePath(QStringLiteral("data")), "-l",
                                            m_dir.filePath(QStringLiteral("log")), "-w", "-t", "60", "-o", options,
                                            "start"}))
        return error;
    m_running = true;
    return std::nullopt;
}

std::optional<QString> PostgresServer::stop()
{
    // The flag is cleared before stopping, so the destructor doesn't try a stop that already
    // failed.
    m_running = false;
    // -m fast ends open sessions instead of waiting for clients to disconnect.
    return run(QStringLiteral("pg_ctl"), {"-D", m_dir.filePath(QStringLiteral("data")), "-w", "-t", "60", "-m", "fast", "stop"});
}

QString PostgresServer::url(const QString& password) const
{
    QUrl url;
    url.setScheme(QStringLiteral("postgresql"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(m_port);
    url.setUserName(QString::fromLatin1(kUser));
    url.setPassword(password);
    url.setPath(QStringLiteral("/postgres"));
    // FullyEncoded percent-encodes characters in the user or password that would otherwise break
    // the URL.
    return url.toString(QUrl::FullyEncoded);
}
