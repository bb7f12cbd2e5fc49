#include "client/mappackage/MapVersionFile.h"

#include "engine/util/PathUtil.h"

#include <fstream>

namespace GameClient
{
bool MapVersionFile::read(const ZEPH::String& path, std::int32_t& version)
{
    std::ifstream file(ZEPH::PathUtil::toSystemEncoding(path).c_str());
    std::int32_t value = 0;
    if (!file || !(file >> value))
        return false;
    version = value;
    return true;
}

bool MapVersionFile::write(const ZEPH::String& path, std::int32_t version)
{
    std::ofstream file(ZEPH::PathUtil::toSystemEncoding(path).c_str(), std::ios_base::out | std::ios_base::trunc);
    if (!file)
        return false;
    file << version << '\n';
    file.close();
    return !file.fail();
}
}
