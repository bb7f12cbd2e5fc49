#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ZEPH
{
// A file that numpy wrote for the terrain tests, whole.
inline std::string terrainFixture(const std::string& dataFolder, const std::string& name)
{
    std::ifstream in(dataFolder + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}
