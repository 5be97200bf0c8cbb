#pragma once
#include "platform/Clock.h"

class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    void sleep(int milliseconds) override;
    // Reading the local time asks the C library, which reads the time-zone file
    // each time; a monotonic count costs almost nothing.
    qint64 ticks() const override;
};
