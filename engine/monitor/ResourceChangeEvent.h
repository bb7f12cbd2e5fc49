#pragma once

#include "engine/memory/String.h"

#include <cstdint>

namespace ZEPH
{
enum ResourceChangeType : std::int32_t
{
    Added = 1,
    Removed = 2,
    Renamed = 3,
    Modified = 4,
};

// One change of a file in a watched resource location.
struct ResourceChangeEvent
{
    std::int32_t type = 0;
    // Full path, '/' separators; for a rename the old path.
    String name;
    // For a rename the new path; empty otherwise.
    String secondName;
    // The file's name and its extension (without the dot), case as reported.
    String fileName;
    String ext;
    // The resource group and the location of that group that holds the file.
    String group;
    String folder;
};
}
