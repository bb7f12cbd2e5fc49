#pragma once

#include "engine/memory/String.h"

#include <cstdint>

namespace GameClient
{
// Where one game's map lives on disk, from the map manager's fields. The map folder holds the
// unpacked files; the temp folder holds the package, the version file and a download in
// progress.
struct MapPackageLayout
{
    ZEPH::String gameName;
    ZEPH::String gameRootDir;
    ZEPH::String gameTempDir;
    ZEPH::String mapUrl;
    std::int32_t mapVersion = 0;

    ZEPH::String mapFolder() const;
    ZEPH::String tempFolder() const;
    ZEPH::String packageFile() const;
    ZEPH::String versionFile() const;
    // The package file with the version it is fetched for and ".download" added, whatever the
    // address ("demo.zip.7.download"): what broke off of another version is never resumed into
    // it. Empty when the address names no usable file (see downloadFileName).
    ZEPH::String downloadFile() const;
    // Whether a file name of the temp folder is a download of the package for another version,
    // or one under the unversioned name that earlier clients used ("demo.zip.download").
    bool isStaleDownload(const ZEPH::String& fileName) const;
    ZEPH::String checksumList() const;

    // A game name names one folder below the roots: not empty, no separator, not "." or "..".
    // Any other name would put the map folder on a root (or above it), which a failed check
    // deletes whole.
    static bool isUsableGameName(const ZEPH::String& name);
    // The last component of the address ('\' read as '/'); empty when that is empty, "." or "..".
    static ZEPH::String downloadFileName(const ZEPH::String& url);
};
}
