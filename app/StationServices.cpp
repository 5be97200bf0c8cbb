#include "app/StationServices.h"

#include "common/MessageLevel.h"
#include "download/DownloadController.h"
#include "records/StationDatabase.h"

StationServices::StationServices()
    : m_recorder(StationDatabase::defaultPath(),
                 [](const QString& text) {
                     if (DownloadController* controller = DownloadController::Existing())
                         controller->LogMessage(text, MessageError);
                 })
    , m_recorderInstalled(StationRecorder::slot(), &m_recorder)
{
}
