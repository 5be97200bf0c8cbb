#pragma once
#include "engine-shared/EngineCodes.h"
#include "engine-shared/PackageFormat.h"

namespace marlow {

// The nine options of the parameter block, as the engine uses them.
struct FlashOptions {
    bool writePackage = false;
    bool writeGpsImage = false;
    bool checkPhoneName = false;
    bool checkEmmc = false;
    bool checkFuse = false;
    bool checkInstrument = false;
    bool writeLk = false;
    bool writeSystem = false;
    bool writeUserdata = false;

    // The file kind of the cell's state records.
    int fileKind() const
    {
        if (writePackage && !writeGpsImage)
            return PackageFiles;
        if (writeGpsImage && !writePackage)
            return GpsFiles;
        return AllFiles;
    }
    // Only lk, system and userdata can be switched off.
    bool writes(format::Partition partition) const
    {
        switch (partition) {
        case format::Partition::Lk: return writeLk;
        case format::Partition::System: return writeSystem;
        case format::Partition::Userdata: return writeUserdata;
        default: return true;
        }
    }
};

} // namespace marlow
