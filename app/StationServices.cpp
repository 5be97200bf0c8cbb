#include "app/StationServices.h"

#include "common/MessageLevel.h"
#include "download/DownloadController.h"
#include "records/LineServer.h"
#include "records/RecordsForwarder.h"
#include "records/StationDatabase.h"

namespace {

void LogMessage(const QString& text, MessageLevel level)
{
    if (DownloadController* controller = DownloadController::Existing())
        controller->LogMessage(text, level);
}

} // namespace

StationServices::StationServices()
    : m_recorder(StationDatabase::defaultPath(), [](const QString& text) { LogMessage(text, MessageError); })
    , m_recorderInstalled(StationRecorder::slot(), &m_recorder)
{
    StartForwarding();
}

StationServices::~StationServices() = default;

void StationServices::StartForwarding()
{
    const QString url = LineServer::configuredUrl();
    if (url.isEmpty())
        return;
    m_forwarding = std::make_unique<RecordsForwarding>(m_recorder.databasePath(), url, &m_recorder);
    RecordsForwarder* forwarder = m_forwarding->forwarder();
    QObject::connect(forwarder, &RecordsForwarder::serverFault, m_forwarding.get(), [](const QString& reason) {
        LogMessage(QStringLiteral("The phones' rows cannot be sent to the line's server (%1). They are kept at the "
                                  "station and sent when the server can be reached again.")
                       .arg(reason),
                   MessageError);
    });
    QObject::connect(forwarder, &RecordsForwarder::serverBack, m_forwarding.get(), [] {
        LogMessage(QStringLiteral("The line's server can be reached again; the waiting rows have been sent."),
                   MessageInformation);
    });
}
