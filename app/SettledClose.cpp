#include "app/SettledClose.h"

#include "download/DownloadController.h"
#include "platform/Clock.h"

#include <QWidget>

namespace {

constexpr int kCheckMilliseconds = 100;

} // namespace

SettledClose::SettledClose(QWidget& frame)
    : QObject(&frame)
    , m_frame(frame)
{
}

void SettledClose::start()
{
    if (std::exchange(m_watching, true))
        return;
    m_deadline = Clock::instance().ticks() + kLimitMilliseconds;
    check();
}

void SettledClose::check()
{
    DownloadController* controller = DownloadController::Existing();
    const bool outOfTime = Clock::instance().ticks() >= m_deadline;
    if (controller && !controller->isSettled() && !outOfTime) {
        Clock::instance().singleShot(kCheckMilliseconds, this, [this] { check(); });
        return;
    }
    if (controller && outOfTime)
        controller->CutOffRunningCells();
    m_frame.close();
}
