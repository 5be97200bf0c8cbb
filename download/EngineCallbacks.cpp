/*
 * Links the engine's context-free C callbacks to the binding that most recently bound it, through
 * one route pointer guarded by a mutex. Each callback wraps its record into an append call and
 * passes it to that binding's receiver, nesting the route lock and the receiver lock. Binding and
 * unbinding only swap the pointer under the same lock.
 */
#include "download/EngineCallbacks.h"

#include "download/EngineBinding.h"
#include "download/EngineReportQueue.h"

#include <mutex>

namespace {

// Held while a report is handed on, so a binding that goes waits for the
// callback that reached it.
std::mutex routeMutex;
// Null until a binding routes here, and again after it stops routing.
EngineBinding* routedBinding = nullptr;

template <typename Append>
void ToRoutedReceiver(Append append)
{
    // Held during the whole hand-over, so StopRoutingEngineReportsTo blocks until the callback is
    // done with the binding.
    std::lock_guard<std::mutex> lock(routeMutex);
    if (routedBinding)
        routedBinding->toReceiver(append);
}

} // namespace

void RouteEngineReportsTo(EngineBinding* binding)
{
    std::lock_guard<std::mutex> lock(routeMutex);
    routedBinding = binding;
}

void StopRoutingEngineReportsTo(const EngineBinding* binding)
{
    std::lock_guard<std::mutex> lock(routeMutex);
    // A binding that was replaced leaves the newer route alone.
    if (routedBinding == binding)
        routedBinding = nullptr;
}

extern "C" {

void OnEngineMessage(EngineMessageRecord record)
{
    // The record is taken by reference, since append runs before the callback returns.
    ToRoutedReceiver([&record](EngineReportQueue& queue) { queue.appendMessage(record); });
}

void OnEngineProgress(int32_t cell, int32_t total, int32_t done)
{
    ToRoutedReceiver([=](EngineReportQueue& queue) { queue.appendProgress({cell, total, done}); });
}

void OnEngineState(int32_t cell, int32_t fileKind, int32_t state)
{
    ToRoutedReceiver([=](EngineReportQueue& queue) { queue.appendState({cell, fileKind, state}); });
}

void OnEngineDevice(EngineDeviceRecord record)
{
    ToRoutedReceiver([&record](EngineReportQueue& queue) { queue.appendDevice(record); });
}

void OnEngineVerify(EngineVerifyRecord record)
{
    ToRoutedReceiver([&record](EngineReportQueue& queue) { queue.appendVerify(record); });
}

} // extern "C"
