/*
 * Reads and writes the map version as text, handing the whole new content to one durable replace.
 */
#include "client/mappackage/MapVersionFile.h"

#include "engine/util/PathUtil.h"
#include "platform/fs/DurableFile.h"

#include <fstream>
#include <string>

namespace GameClient
{
bool MapVersionFile::read(const ZEPH::String& path, std::int32_t& version)
{
    std::ifstream file(ZEPH::PathUtil::toSystemEncoding(path).c_str());
    // The number goes into a local first, so a failed read leaves the caller's version unchanged.
    std::int32_t value = 0;
    if (!file || !(file >> value))
        return false;
    version = value;
    return true;
}

bool MapVersionFile::write(const ZEPH::String& path, std::int32_t version)
{
    const std::string text = std::to_string(version) + "\n";
    return Platform::DurableFile::replace(ZEPH::PathUtil::toSystemEncoding(path).c_str(), text.data(), text.size());
}
}
