#pragma once
#include "download/EngineInterface.h"

// The five functions the engine calls, on any thread of its own. Each only
// appends the report to the bound queue; with no queue bound it does nothing and
// allocates nothing.
extern "C" {
void OnEngineMessage(EngineMessageRecord record);
void OnEngineProgress(int32_t cell, int32_t total, int32_t done);
void OnEngineState(int32_t cell, int32_t fileKind, int32_t state);
void OnEngineDevice(EngineDeviceRecord record);
void OnEngineVerify(EngineVerifyRecord record);
}
