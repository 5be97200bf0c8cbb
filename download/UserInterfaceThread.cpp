#include "download/UserInterfaceThread.h"

#include "download/EngineBinding.h"

#include <QMetaObject>

#include <utility>

UserInterfaceThread::UserInterfaceThread(QObject& context)
    : m_thread(std::this_thread::get_id())
    , m_context(context)
{
}

bool UserInterfaceThread::isCurrent() const
{
    return std::this_thread::get_id() == m_thread;
}

void UserInterfaceThread::run(std::function<void()> work)
{
    if (isCurrent()) {
        work();
        return;
    }
    EngineBinding::instance().closeProgressSlots();
    QMetaObject::invokeMethod(&m_context, std::move(work), Qt::QueuedConnection);
}
