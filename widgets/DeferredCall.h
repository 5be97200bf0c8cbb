#pragma once
#include <functional>

class QObject;

// A call made when the event loop next comes round, once however often it is
// asked for before then; it is dropped with its context object.
class DeferredCall {
public:
    DeferredCall(QObject* context, std::function<void()> call);

    void Request();

private:
    QObject* m_context;
    std::function<void()> m_call;
    bool m_pending = false;
};
