/*
 * Opens the station recorder at the database's default path, with its errors sent to the
 * controller's message list, and then starts forwarding when a line server URL is configured. The
 * forwarder's fault and recovery signals become an error line and an information line. The
 * recorder is declared before the forwarding, so it is built first and destroyed last, and the
 * forwarding it is handed to never outlives it.
 */
#include "app/StationServices.h"

#include "common/MessageLevel.h"
#include "download/DownloadController.h"
#include "records/LineServer.h"
#include "records/RecordsForwarder.h"
#include "records/StationDatabase.h"

StationServices::StationServices(DownloadController& controller)
    : m_controller(controller)
    , m_recorder(StationDatabase::defaultPath(), [this](const QString& text) { Warn(text, MessageError); })
{
    StartForwarding();
}

void StationServices::Warn(const QString& text, MessageLevel level)
{
    m_controller.LogMessage(text, level);
}

StationServices::~StationServices() = default;

void StationServices::StartForwarding()
{
    const QString url = LineServer::configuredUrl();
    // An empty URL means no forwarding, and m_forwarding stays null.
    if (url.isEmpty())
        return;
    m_forwarding = std::make_unique<RecordsForwarding>(m_recorder.databasePath(), url, &m_recorder);
    RecordsForwarder* forwarder = m_forwarding->forwarder();
    // The forwarding is the context object, so these connections end when it is destroyed.
    QObject::connect(forwarder, &RecordsForwarder::serverFault, m_forwarding.get(), [this](const QString& reason) {
        Warn(QStringLiteral("The phones' rows cannot be sent to the line's server (%1). They are kept at the "
                            "station and sent when the server can be reached again.")
                 .arg(reason),
             MessageError);
    });
    QObject::connect(forwarder, &RecordsForwarder::serverBack, m_forwarding.get(), [this] {
        Warn(QStringLiteral("The line's server can be reached again; the waiting rows have been sent."),
             MessageInformation);
    });
}
