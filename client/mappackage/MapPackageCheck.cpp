/*
 * Verifies an unpacked map folder against its checksum list and, on request, deletes the files the
 * list does not name. Deletion comes last, so a folder that fails the verification keeps all its
 * files.
 */
#include "client/mappackage/MapPackageCheck.h"

#include "client/mappackage/MapPackageArchive.h"
#include "engine/checksum/ChecksumUtil.h"
#include "engine/log/Log.h"
#include "engine/util/PathUtil.h"
#include "engine/util/StringUtil.h"

#include <set>

namespace GameClient
{
using ZEPH::PathUtil;
using ZEPH::String;

bool MapPackageCheck::checkMd5(const String& mapFolder, bool removeUnlisted)
{
    const String list = PathUtil::Join(mapFolder, "checksums.md5");
    if (!PathUtil::IsFileExist(list))
    {
        ZEPH_LOG_ERROR("checksums.md5 is missing in the map %s", mapFolder.c_str());
        return false;
    }
    if (!ZEPH::ChecksumUtil::verify(list))
    {
        ZEPH_LOG_ERROR("map %s failed the checksum verification", mapFolder.c_str());
        return false;
    }
    if (!removeUnlisted)
        return true;

    // The list may separate folders with '\'; the verification read those names as paths, so
    // the files they name are listed too and must stay.
    std::set<String> listedNames;
    for (const auto& entry : ZEPH::ChecksumUtil::parseChecksumFile(list))
        listedNames.insert(ZEPH::StringUtil::ReplaceChar(entry.first, '\\', '/'));

    ZEPH::StringVector files;
    PathUtil::EnumFilesInDir(files, mapFolder, true, true, true, true, false);
    for (const String& path : files)
    {
        // A path that ends with a separator is a folder and is passed over, so a folder emptied
        // here stays behind.
        if (PathUtil::EndsWithSeparator(path))
            continue;
        const String name = MapPackageArchive::relativeToFolder(path, mapFolder);
        // An empty name means the path is not below the map folder; such a path is never deleted.
        if (!name.empty() && listedNames.count(name) == 0)
            PathUtil::DelFile(path);
    }
    return true;
}
}
