#pragma once
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// A fastboot_device process on a free loopback port, started by the test that
// needs it and ended with it. The storage folder holds its partitions.
class SimulatedDevice {
public:
    SimulatedDevice(const QString& storage, const QStringList& options = {});
    ~SimulatedDevice();
    SimulatedDevice(const SimulatedDevice&) = delete;
    SimulatedDevice& operator=(const SimulatedDevice&) = delete;

    bool started() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    QString address() const { return QStringLiteral("tcp:127.0.0.1:%1").arg(m_port); }
    QString storage() const { return m_storage; }
    QByteArray partition(const QString& name) const;
    bool hasPartition(const QString& name) const;
    // Waits for the process to end by itself (after a reboot); its exit status, or -1.
    int waitForExit(int timeoutMs = 30000);
    QByteArray errors();

private:
    QString m_storage;
    QProcess m_process;
    quint16 m_port = 0;
};

// Runs Debian's fastboot client; its exit status and everything it printed.
struct ClientRun {
    int status = -1;
    QString output;
};
ClientRun RunFastbootClient(const QStringList& arguments, int timeoutMs = 60000);
// Runs one of the sparse-image tools (img2simg, simg2img); false when it failed.
bool RunTool(const QString& program, const QStringList& arguments);
QByteArray ReadWhole(const QString& path);
void WriteWhole(const QString& path, const QByteArray& bytes);
