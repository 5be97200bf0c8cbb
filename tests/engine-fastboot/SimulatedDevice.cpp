/*
 * Starts, queries and ends fastboot_device simulator processes, and provides small helpers that
 * run external programs and read or write whole files. The constructor launches the simulator on
 * loopback port 0 and takes the real port from its first stdout line; a port of 0 left behind
 * marks a device that did not start. Partitions are read from files named <name>.img in the
 * storage folder.
 */
#include "SimulatedDevice.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

SimulatedDevice::SimulatedDevice(const QString& storage, const QStringList& options) : m_storage(storage)
{
    // Separate channels keep stderr out of the line parsed below; errors() reads stderr on its
    // own.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(QStringLiteral(ZARV_PROGRAM_DIR "fastboot_device"),
                    QStringList{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--storage"), storage}
                        + options);
    if (!m_process.waitForStarted(30000))
        return;
    static const QRegularExpression listening(QStringLiteral("^listening on 127\\.0\\.0\\.1:(\\d+)$"));
    // Waits until a whole line has arrived, 30 s at most per read.
    while (!m_process.canReadLine())
        if (!m_process.waitForReadyRead(30000))
            return;
    const QRegularExpressionMatch match = listening.match(QString::fromLatin1(m_process.readLine()).trimmed());
    // A first line that does not match leaves m_port at 0, so started() reports false.
    if (match.hasMatch())
        m_port = quint16(match.captured(1).toUInt());
}

SimulatedDevice::~SimulatedDevice()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The process is killed, then waited for up to 30 s, so that it has ended by the time the
    // object is gone.
    m_process.kill();
    m_process.waitForFinished(30000);
}

QByteArray SimulatedDevice::partition(const QString& name) const
{
    return ReadWhole(QDir(m_storage).filePath(name + QStringLiteral(".img")));
}

bool SimulatedDevice::hasPartition(const QString& name) const
{
    return QFile::exists(QDir(m_storage).filePath(name + QStringLiteral(".img")));
}

int SimulatedDevice::waitForExit(int timeoutMs)
{
    // A timeout or a crash gives -1; otherwise the process's own exit code.
    if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(timeoutMs))
        return -1;
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

QByteArray SimulatedDevice::errors()
{
    return m_process.readAllStandardError();
}

ClientRun RunFastbootClient(const QStringList& arguments, int timeoutMs)
{
    QProcess client;
    client.setProcessChannelMode(QProcess::MergedChannels);
    client.start(QStringLiteral("fastboot"), arguments);
    ClientRun run;
    if (!client.waitForStarted(30000)) {
        run.output = QStringLiteral("fastboot could not be started (scripts/setup.sh installs it)");
        return run;
    }
    if (!client.waitForFinished(timeoutMs))
        client.kill();
    client.waitForFinished();
    run.output = QString::fromLocal8Bit(client.readAll());
    run.status = client.exitStatus() == QProcess::NormalExit ? client.exitCode() : -1;
    return run;
}

bool RunTool(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    return tool.waitForFinished(60000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

QByteArray ReadWhole(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteWhole(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write aborts just like a failed open.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}
