#pragma once
#include "download/EngineInterface.h"

class EngineBinding;

// The five functions the engine calls, on any thread of its own. They carry no
// context, so each reaches the binding that last bound the engine through one
// process-wide route, and only appends the report to that binding's queue; with
// no binding or no queue it does nothing and allocates nothing.
extern "C" {
void OnEngineMessage(EngineMessageRecord record);
void OnEngineProgress(int32_t cell, int32_t total, int32_t done);
void OnEngineState(int32_t cell, int32_t fileKind, int32_t state);
void OnEngineDevice(EngineDeviceRecord record);
void OnEngineVerify(EngineVerifyRecord record);
}

// The binding the callbacks reach from now on.
void RouteEngineReportsTo(EngineBinding* binding);
// Called by a binding that goes: the route forgets it if it is still the one.
void StopRoutingEngineReportsTo(const EngineBinding* binding);
