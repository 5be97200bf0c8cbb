#pragma once
#include "download/EngineReportQueue.h"
#include "download/IEngineReportHandler.h"

#include <QObject>

class DownloadController;

// Receives the engine's records on the user-interface thread, one at a time in
// the order the engine made them, and turns each into per-cell state and window
// updates through the controller. A record naming a cell outside 0 to 7 (other
// than -1 on a message) is ignored.
class EngineEventHandler final : public QObject, public IEngineReportHandler {
    Q_OBJECT

public:
    explicit EngineEventHandler(DownloadController& controller);

    // The queue to bind to the engine (EngineBinding::setReceiver); work appended
    // to it runs after every report queued before it.
    EngineReportQueue& reports() { return m_reports; }
    const EngineReportQueue& reports() const { return m_reports; }
    // The cell's download ends as failed, as when the engine reports it so.
    void FailCell(int cell);

private:
    void HandleMessage(const EngineMessageReport& report) override;
    void HandleProgress(const EngineProgressRecord& record) override;
    void HandleState(const EngineStateRecord& record) override;
    void HandleDevice(const EngineDeviceReport& report) override;
    void HandleVerify(const EngineVerifyReport& report) override;
    void SendResultRecordLines(int cell, bool passed);

    DownloadController& m_controller;
    EngineReportQueue m_reports{*this};
};
