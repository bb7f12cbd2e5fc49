/*
 * Derives the paths of one map from the layout's fields, anew on each call, so a changed field
 * shows in the next path asked for. The package, the version file and the download all build on
 * the temp folder and move with it, while the checksum list builds on the map folder.
 */
#include "client/mappackage/MapPackageLayout.h"

#include "engine/util/PathUtil.h"
#include "engine/util/StringUtil.h"

namespace GameClient
{
using ZEPH::PathUtil;
using ZEPH::String;

String MapPackageLayout::mapFolder() const
{
    return PathUtil::Join(gameRootDir, gameName);
}

String MapPackageLayout::tempFolder() const
{
    return PathUtil::Join(gameTempDir, gameName);
}

String MapPackageLayout::packageFile() const
{
    return PathUtil::Join(tempFolder(), gameName + ".zip");
}

String MapPackageLayout::versionFile() const
{
    return PathUtil::Join(tempFolder(), "version");
}

String MapPackageLayout::downloadFile() const
{
    // Never the address's own name: an address ending in the package's name would make the
    // download the package, which installing it then deletes.
    if (downloadFileName(mapUrl).empty())
        return String();
    return packageFile() + "." + ZEPH::StringUtil::ToStringInt(mapVersion) + ".download";
}

// For "demo" at version 7, "demo.zip.6.download" is stale and "demo.zip.7.download", the one a
// transfer may resume, is not.
bool MapPackageLayout::isStaleDownload(const String& fileName) const
{
    // The earlier name, "<game>.zip.download", fits the pattern too.
    return ZEPH::StringUtil::StartWith(fileName, gameName + ".zip.") &&
           ZEPH::StringUtil::EndWith(fileName, ".download") && fileName != PathUtil::GetFileName(downloadFile());
}

String MapPackageLayout::checksumList() const
{
    return PathUtil::Join(mapFolder(), "checksums.md5");
}

bool MapPackageLayout::isUsableGameName(const String& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == String::npos;
}

String MapPackageLayout::downloadFileName(const String& url)
{
    const String address = ZEPH::StringUtil::ReplaceChar(url, '\\', '/');
    // Without a separator the whole text is the name; "maps/demo.zip" gives "demo.zip", and
    // "maps/" gives an empty name.
    const std::size_t slash = address.rfind('/');
    const String name = slash == String::npos ? address : address.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return String();
    return name;
}
}
