#pragma once
#include "platform/ScopedOverride.h"
#include "records/StationRecorder.h"

// The station database for as long as the program runs: the recorder that keeps
// each finished phone, installed for the message logger, its warnings going to the
// general message list.
class StationServices {
public:
    StationServices();

    StationServices(const StationServices&) = delete;
    StationServices& operator=(const StationServices&) = delete;

    StationRecorder& Recorder() { return m_recorder; }

private:
    StationRecorder m_recorder;
    ScopedOverride<StationRecorder*> m_recorderInstalled;
};
