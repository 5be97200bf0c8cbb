/*
 * Collapses repeated Request calls into one queued call of the stored function on the context
 * object's event loop.
 */
#include "widgets/DeferredCall.h"

#include <QMetaObject>
#include <QObject>

DeferredCall::DeferredCall(QObject* context, std::function<void()> call)
    : m_context(context)
    , m_call(std::move(call))
{
}

void DeferredCall::Request()
{
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            // Cleared before the call, so the function may request itself again.
            m_pending = false;
            m_call();
        },
        Qt::QueuedConnection);
}
