#pragma once
#include "records/LineServer.h"
#include "records/StationDatabase.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QTimer;

// Sends the station's rows to the line's server, on a thread of its own: the rows
// not yet sent, oldest first, in batches, each batch committed on the server and
// then marked sent in the station's file. A batch that reached the server but was
// not marked is sent again and ignored there (the run's id is the key), so a row
// is never lost and never stored twice. While the server cannot be reached the
// rows wait and sending is tried again, a little less often each time.
class RecordsForwarder : public QObject {
    Q_OBJECT

public:
    RecordsForwarder(QString databasePath, QString serverUrl);
    ~RecordsForwarder() override;

    // Run on the forwarder's thread.
    void sendPending();
    // Closes both connections; the forwarder's thread calls it before it ends.
    void shutDown();

signals:
    // Once when sending starts to fail, with the reason; the rows wait.
    void serverFault(const QString& reason);
    // Once when sending works again after a fault.
    void serverBack();
    // After each batch the server has taken.
    void batchSent(int rows);

private:
    // The number of rows sent, or the reason none could be.
    std::optional<QString> sendBatch(int& sent);
    std::optional<QString> openBoth();
    void failed(const QString& reason);

    QString m_databasePath;
    QString m_serverUrl;
    std::unique_ptr<StationDatabase> m_local;
    std::unique_ptr<LineServer> m_server;
    QTimer* m_retry;
    int m_retryMilliseconds;
    bool m_faulty = false;
};
