/*
 * Runs a forwarder on a thread of its own and reaches it only through queued calls: construction
 * moves it there, links the recorder's signal and queues a first send, and destruction shuts it
 * down on that thread before deleting it.
 */
#include "records/RecordsForwarding.h"

#include "records/RecordsForwarder.h"
#include "records/StationRecorder.h"

RecordsForwarding::RecordsForwarding(const QString& databasePath, const QString& serverUrl, StationRecorder* recorder)
    : m_forwarder(new RecordsForwarder(databasePath, serverUrl))
{
    m_thread.setObjectName(QStringLiteral("records forwarding"));
    m_forwarder->moveToThread(&m_thread);
    if (recorder)
        connect(recorder, &StationRecorder::runRecorded, m_forwarder, &RecordsForwarder::sendPending);
    m_thread.start();
    wake();
}

// The connections are closed on the thread that opened them.
RecordsForwarding::~RecordsForwarding()
{
    // Blocks until shutDown has run on the forwarder's thread, which must still be running, so
    // this call comes before quit and wait; in the other order it could never run.
    QMetaObject::invokeMethod(m_forwarder, &RecordsForwarder::shutDown, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_forwarder;
}

void RecordsForwarding::wake()
{
    QMetaObject::invokeMethod(m_forwarder, &RecordsForwarder::sendPending, Qt::QueuedConnection);
}
