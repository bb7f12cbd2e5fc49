// A scene's "TerrainRoot" and its "_Terrain.data" as a map package delivers them, through the
// scene's terrain creation. Input: byte 0 chooses the scene's "BlockSize" (16, 32, 64, 128 or
// the byte itself), bytes 1-2 the length n of the children of "TerrainRoot" (little-endian),
// the next n bytes those children, the rest the data file. Inputs whose children hold a
// number of more than one digit are skipped: sound sizes that large only cost memory here.
#include "engine/enginescene/Scene.h"
#include "engine/terrain/QDTerrainCollishShape.h"
#include "engine/terrain/Terrain.h"
#include "fuzz/support/FuzzResourceFolder.h"

#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
bool hasLongNumber(const std::string& text)
{
    int run = 0;
    for (const char c : text)
    {
        run = std::isdigit(static_cast<unsigned char>(c)) ? run + 1 : 0;
        if (run > 1)
            return true;
    }
    return false;
}

void check(const ZEPH::Terrain& terrain)
{
    const std::int32_t width = terrain.getXExtent();
    const std::int32_t height = terrain.getZExtent();
    if (width != terrain.getColumns() * terrain.getBatchSize() || height != terrain.getRows() * terrain.getBatchSize() ||
        terrain.getSampleCount() != std::size_t(width + 1) * std::size_t(height + 1) ||
        terrain.getBatches().size() != std::size_t(terrain.getColumns()) * std::size_t(terrain.getRows()))
        __builtin_trap();
    const float g = terrain.getGridSize();
    const float points[][2] = {{0.0f, 0.0f}, {0.5f, 0.25f}, {float(width), float(height)}, {float(width) + 1.0f, 0.0f}};
    for (const auto& p : points)
        (void)terrain.getHeight(ZEPH::Vector3(p[0] * g, 0.0f, p[1] * g));
    if (auto shape = std::static_pointer_cast<ZEPH::QDTerrainCollishShape>(terrain.getCollisionShape()))
        (void)shape->getRawHeightFieldValue(width, height);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    static const int sizes[] = {16, 32, 64, 128};
    const int blockSize = data[0] % 5 < 4 ? sizes[data[0] % 5] : data[0];
    const std::size_t length = std::size_t(data[1]) | (std::size_t(data[2]) << 8);
    if (length > size - 3)
        return 0;
    const std::string children(reinterpret_cast<const char*>(data + 3), length);
    if (hasLongNumber(children))
        return 0;
    FuzzResourceFolder::get();
    const std::string scene = "<BlockSize>" + std::to_string(blockSize) + ", 0</BlockSize><TerrainRoot>" + children +
                              "</TerrainRoot><GameObjectRoot/>";
    FuzzInputFolder::get().write("f.scene", reinterpret_cast<const std::uint8_t*>(scene.data()), scene.size());
    FuzzInputFolder::get().write("f_Terrain.data", data + 3 + length, size - 3 - length);
    ZEPH::Scene loaded("", "f", 0.5f);
    loaded.loadSceneFromXml();
    if (const ZEPH::Terrain* terrain = loaded.getTerrain())
        check(*terrain);
    return 0;
}
