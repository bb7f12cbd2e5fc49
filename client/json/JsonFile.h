#pragma once

#include "engine/memory/String.h"

#include <rapidjson/document.h>

#include <memory>

namespace GameClient
{
// Reads a local JSON file (a start-up configuration or version file) whole, skipping a leading
// UTF-8 byte-order mark. Null for a missing or unreadable file, an empty one or one that does
// not parse; a missing file is no error, the others are logged.
std::unique_ptr<rapidjson::Document> loadJsonFile(const ZEPH::String& path);
}
