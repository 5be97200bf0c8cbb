/*
 * start sets a deadline 30 seconds ahead and checks at once; each check either schedules itself
 * again 100 ms later through the clock, or closes the frame, first cutting off the running cells
 * if time ran out.
 */
#include "app/SettledClose.h"

#include "download/DownloadController.h"
#include "platform/Clock.h"

#include <QWidget>

namespace {

constexpr int kCheckMilliseconds = 100;

} // namespace

SettledClose::SettledClose(QWidget& frame, DownloadController& controller)
    : QObject(&frame)
    , m_frame(frame)
    , m_controller(controller)
{
}

void SettledClose::start()
{
    // exchange returns the old flag, so only the first call goes on.
    if (std::exchange(m_watching, true))
        return;
    m_deadline = Clock::instance().ticks() + kLimitMilliseconds;
    check();
}

void SettledClose::check()
{
    const bool outOfTime = Clock::instance().ticks() >= m_deadline;
    if (!m_controller.isSettled() && !outOfTime) {
        Clock::instance().singleShot(kCheckMilliseconds, this, [this] { check(); });
        return;
    }
    if (outOfTime)
        m_controller.CutOffRunningCells();
    m_frame.close();
}
