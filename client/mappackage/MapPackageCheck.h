#pragma once

#include "engine/memory/String.h"

namespace GameClient
{
// The check of an unpacked map folder against its checksum list "checksums.md5".
class MapPackageCheck
{
public:
    // True when the list exists and every file it names is there with its digest. With
    // removeUnlisted, the files of the folder that the list does not name are then deleted
    // (names beginning with '.' are left alone; so is the list, when it names itself).
    static bool checkMd5(const ZEPH::String& mapFolder, bool removeUnlisted);
};
}
