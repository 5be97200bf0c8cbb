#pragma once
#include <QObject>
#include <QString>
#include <QThread>

class RecordsForwarder;
class StationRecorder;

// The forwarder and the thread it runs on, for as long as this object lives.
// Sending starts at once (rows left from before are sent first) and again after
// every row the recorder stores; neither the user-interface thread nor a phone
// ever waits for the server.
class RecordsForwarding : public QObject {
    Q_OBJECT

public:
    RecordsForwarding(const QString& databasePath, const QString& serverUrl, StationRecorder* recorder = nullptr);
    ~RecordsForwarding() override;

    RecordsForwarder* forwarder() const { return m_forwarder; }
    // Asks the forwarder to send what is waiting, without waiting for it.
    void wake();

private:
    QThread m_thread;
    RecordsForwarder* m_forwarder;
};
