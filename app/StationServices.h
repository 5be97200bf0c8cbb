#pragma once
#include "common/MessageLevel.h"
#include "records/RecordsForwarding.h"
#include "records/StationRecorder.h"

#include <memory>

class DownloadController;

// The station database for as long as the program runs: the recorder that keeps
// each finished phone, lent to the windows, and, when a server of
// the line is named, the forwarding of the rows to it. Their warnings go to the
// general message list.
class StationServices {
public:
    explicit StationServices(DownloadController& controller);
    ~StationServices();

    StationServices(const StationServices&) = delete;
    StationServices& operator=(const StationServices&) = delete;

    StationRecorder& Recorder() { return m_recorder; }

private:
    void StartForwarding();
    // In the general message list.
    void Warn(const QString& text, MessageLevel level);

    DownloadController& m_controller;
    StationRecorder m_recorder;
    std::unique_ptr<RecordsForwarding> m_forwarding;
};
