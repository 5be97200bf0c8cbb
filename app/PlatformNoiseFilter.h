#pragma once
#include <QString>
#include <QtGlobal>

// Standard error carries the program's own lines, which station scripts read. The
// warnings a platform plugin gives for window operations it cannot do (the
// offscreen one cannot raise a window or give it a mask) say nothing about the run
// and are dropped; every other message goes on to the handler installed before.
class PlatformNoiseFilter {
public:
    static void Install();
    static bool IsPlatformNoise(const QString& message);

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

    static inline QtMessageHandler s_previous = nullptr;
};
