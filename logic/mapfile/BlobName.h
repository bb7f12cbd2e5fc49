#pragma once

#include "engine/memory/String.h"

#include <string_view>

namespace QUADRON
{
// Names of the blobs a map keeps beside its chunks ("metadata/hasLightData", scripts' data).
// Names arrive from other storages and from map packages, so a file back end takes only
// relative names that stay inside the map folder.
class BlobName
{
public:
    // False for an empty name, an absolute or drive path, a backslash or a ".." component.
    static bool isSafe(std::string_view name);

    // A name ending in ".mca" or ".b" is stored with ".b" added, so no blob passes for a region
    // file and the suffix can be taken off again.
    static ZEPH::String toStoredName(std::string_view name);
    // The blob name of a stored file name; empty for a region file, which is no blob.
    static ZEPH::String fromStoredName(std::string_view stored);
};
}
