#pragma once
#include "common/DownloadOptions.h"

// A profile with every file, check and partition chosen.
inline constexpr DownloadOptions kEveryOption{.DownLoadVKB = 1, .DownloadRES = 1, .CKPhoneName = 1, .CKeMMC = 1,
                                              .CKFuse = 1, .CKInstrument = 1, .DownLK = 1, .DownSystem = 1,
                                              .DownUserdata = 1};
