#pragma once

#include "logic/mapstorage/MapStorage.h"

#include <cstdint>
#include <memory>

namespace QUADRON
{
// A client storage of the kind over the normalised path: region files (0), a key-value store
// (1) or memory (2). Throws MapError "Unsupported map type <kind>: <path>" for any other kind.
std::unique_ptr<MapStorage> newMapStorageClient(std::int32_t kind, const ZEPH::String& normalisedPath, bool readOnly);
}
