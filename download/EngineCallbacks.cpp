#include "download/EngineCallbacks.h"

#include "download/EngineBinding.h"
#include "download/EngineEvent.h"
#include "download/EngineText.h"

extern "C" {

void OnEngineMessage(EngineMessageRecord record)
{
    EngineBinding::instance().postToReceiver<EngineMessageEvent>(
        record.cell, [&record] { return EngineMessageReport{record.cell, record.kind, engineText(record.text)}; });
}

void OnEngineProgress(int32_t cell, int32_t total, int32_t done)
{
    EngineBinding::instance().postProgress(EngineProgressRecord{cell, total, done});
}

void OnEngineState(int32_t cell, int32_t fileKind, int32_t state)
{
    EngineBinding::instance().postToReceiver<EngineStateEvent>(cell, [=] { return EngineStateRecord{cell, fileKind, state}; });
}

void OnEngineDevice(EngineDeviceRecord record)
{
    EngineBinding::instance().postToReceiver<EngineDeviceEvent>(
        record.cell, [&record] { return EngineDeviceReport{record.cell, record.link, engineText(record.usbAddress)}; });
}

void OnEngineVerify(EngineVerifyRecord record)
{
    EngineBinding::instance().postToReceiver<EngineVerifyEvent>(
        EngineBinding::kNoCell, [&record] { return EngineVerifyReport{record.status, record.kind, engineText(record.text)}; });
}

} // extern "C"
