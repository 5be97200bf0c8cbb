#pragma once
#include "download/EngineInterface.h"

#include <QString>

// What the program keeps of an engine record until it is handled: the numbers,
// and each text cut to its own length (a record carries up to 2 KB of array).
struct EngineMessageReport {
    int32_t cell;
    int32_t kind;
    QString text;
};

struct EngineDeviceReport {
    int32_t cell;
    int32_t link;
    QString usbAddress;
};

struct EngineVerifyReport {
    int32_t status;
    int32_t kind;
    QString text;
};

// Takes the engine's reports on the user-interface thread, one at a time, in the
// order the engine made them (EngineReportQueue hands them over).
class IEngineReportHandler {
public:
    virtual void HandleMessage(const EngineMessageReport& report) = 0;
    virtual void HandleProgress(const EngineProgressRecord& record) = 0;
    virtual void HandleState(const EngineStateRecord& record) = 0;
    virtual void HandleDevice(const EngineDeviceReport& report) = 0;
    virtual void HandleVerify(const EngineVerifyReport& report) = 0;

protected:
    ~IEngineReportHandler() = default;
};
