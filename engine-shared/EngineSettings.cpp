/*
 * Copies a host parameter block into settings the engine owns, turning the host's path text into
 * UTF-8 paths and each numeric option into a bool.
 */
#include "engine-shared/EngineSettings.h"

#include "engine-shared/TextCodec.h"

namespace marlow {

EngineSettings EngineSettings::from(const EngineParams& params)
{
    EngineSettings settings;
    settings.package = toUtf8(readHostText(params.packagePath));
    settings.gpsImage = toUtf8(readHostText(params.imagePath));
    settings.role = params.role;
    // ready holds only when the block carries exactly 1, while every option below counts any
    // non-zero value as on.
    settings.ready = params.ready == 1;
    settings.options.writePackage = params.DownLoadVKB != 0;
    settings.options.writeGpsImage = params.DownloadRES != 0;
    settings.options.checkPhoneName = params.CKPhoneName != 0;
    settings.options.checkEmmc = params.CKeMMC != 0;
    settings.options.checkFuse = params.CKFuse != 0;
    settings.options.checkInstrument = params.CKInstrument != 0;
    settings.options.writeLk = params.DownLK != 0;
    settings.options.writeSystem = params.DownSystem != 0;
    settings.options.writeUserdata = params.DownUserdata != 0;
    // Held as const behind a shared pointer, so every copy of these settings reports through the
    // same reporter.
    settings.reporter = std::make_shared<const Reporter>(params);
    return settings;
}

} // namespace marlow
