#include "download/EngineCallbacks.h"

#include "download/EngineBinding.h"
#include "download/EngineReportQueue.h"

extern "C" {

void OnEngineMessage(EngineMessageRecord record)
{
    EngineBinding::instance().toReceiver([&record](EngineReportQueue& queue) { queue.appendMessage(record); });
}

void OnEngineProgress(int32_t cell, int32_t total, int32_t done)
{
    EngineBinding::instance().toReceiver([=](EngineReportQueue& queue) { queue.appendProgress({cell, total, done}); });
}

void OnEngineState(int32_t cell, int32_t fileKind, int32_t state)
{
    EngineBinding::instance().toReceiver([=](EngineReportQueue& queue) { queue.appendState({cell, fileKind, state}); });
}

void OnEngineDevice(EngineDeviceRecord record)
{
    EngineBinding::instance().toReceiver([&record](EngineReportQueue& queue) { queue.appendDevice(record); });
}

void OnEngineVerify(EngineVerifyRecord record)
{
    EngineBinding::instance().toReceiver([&record](EngineReportQueue& queue) { queue.appendVerify(record); });
}

} // extern "C"
