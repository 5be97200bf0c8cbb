#include "app/PlatformNoiseFilter.h"

void PlatformNoiseFilter::Install()
{
    s_previous = qInstallMessageHandler(&PlatformNoiseFilter::Handle);
}

// Every such warning comes from the plugin's default for an operation it does not
// implement, and all of them begin alike ("...does not support raise()", "...does
// not support setting window masks", "...does not support propagateSizeHints()").
bool PlatformNoiseFilter::IsPlatformNoise(const QString& message)
{
    return message.startsWith(QLatin1String("This plugin does not support "));
}

void PlatformNoiseFilter::Handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (!IsPlatformNoise(message))
        s_previous(type, context, message);
}
