#pragma once
#include "download/EngineInterface.h"

#include <QEvent>
#include <QString>

// Event types that carry the engine's reports to the user-interface thread. They
// are the program's own, not part of the engine's interface.
constexpr int WM_USER = 1024;
constexpr int WM_ENGINE_MESSAGE = WM_USER + 600;
constexpr int WM_ENGINE_PROGRESS = WM_USER + 601;
constexpr int WM_ENGINE_STATE = WM_USER + 602;
constexpr int WM_ENGINE_DEVICE = WM_USER + 603;
constexpr int WM_ENGINE_VERIFY = WM_USER + 604;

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

// An engine report on its way to the user-interface thread. The event owns the
// report, so it is freed with its event even when the receiver is gone before
// the event is handled.
template <typename Report, int TypeNumber>
class EngineEvent final : public QEvent {
public:
    static constexpr QEvent::Type kType = QEvent::Type(TypeNumber);

    explicit EngineEvent(Report report)
        : QEvent(kType)
        , m_report(std::move(report))
    {
    }

    const Report& report() const { return m_report; }

private:
    Report m_report;
};

using EngineMessageEvent = EngineEvent<EngineMessageReport, WM_ENGINE_MESSAGE>;
using EngineStateEvent = EngineEvent<EngineStateRecord, WM_ENGINE_STATE>;
using EngineDeviceEvent = EngineEvent<EngineDeviceReport, WM_ENGINE_DEVICE>;
using EngineVerifyEvent = EngineEvent<EngineVerifyReport, WM_ENGINE_VERIFY>;

// A progress report whose value later reports for the same cell may replace
// while it is still queued (EngineBinding decides, under its lock); the
// receiver reads it through EngineBinding::takeProgress.
class EngineProgressEvent final : public QEvent {
public:
    static constexpr QEvent::Type kType = QEvent::Type(WM_ENGINE_PROGRESS);

    explicit EngineProgressEvent(const EngineProgressRecord& record)
        : QEvent(kType)
        , m_record(record)
    {
    }
    ~EngineProgressEvent() override;

private:
    friend class EngineBinding;
    EngineProgressRecord m_record;
};
