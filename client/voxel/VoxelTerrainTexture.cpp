#include "client/voxel/VoxelTerrainTexture.h"

#include "client/textureatlas/ImagePixelsRGBA.h"
#include "client/voxel/VoxelSamplerStates.h"
#include "engine/image/Image.h"
#include "engine/image/PixelBox.h"
#include "engine/log/Log.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <memory>

namespace QUADRON
{
namespace VoxelTerrainTexture
{
namespace
{
// Read once: the low three bits 4.
constexpr std::uint32_t StaticUsage = 4;

void fillLayer(ZEPH::Texture& array, std::uint32_t layer, const char* file)
{
    std::unique_ptr<ZEPH::Image> image(ZEPH::Image::loadFromResource(file));
    if (!image)
        return;
    if (image->getWidth() != LayerSize || image->getHeight() != LayerSize)
    {
        ZEPH_LOG_ERROR("VoxelRenderManager: %s is not %u x %u", file, LayerSize, LayerSize);
        return;
    }
    // Another pixel format is converted first; RGBA8 goes up as it is.
    const std::vector<std::uint8_t> pixels = imagePixelsRGBA(*image);
    if (pixels.empty())
        return;
    const ZEPH::PixelBox rect(LayerSize, LayerSize, 1, ZEPH::PF_RGBA8_UNORM);
    array.updateArrayLayer(layer, 0, rect, pixels.data());
}
}

const std::array<const char*, 24>& layerFiles()
{
    static const std::array<const char*, 24> s_files = {
        "terrain_grass_a.tga", "terrain_soil.tga",     "terrain_water.tga",  "terrain_snow.tga",
        "terrain_sand.tga",    "terrain_rock.tga",     "terrain_ice.tga",    "terrain_lava.tga",
        "terrain_road.tga",    "terrain_mud.tga",      "terrain_brick.tga",  "terrain_wood.tga",
        "terrain_stone.tga",   "terrain_cement.tga",   "terrain_pebble.tga", "terrain_witheredgrass_a.tga",
        "terrain_sandstone.tga", "terrain_limestone.tga", "terrain_asphalt.tga", "terrain_BASALT.tga",
        "terrain_grass_a.tga", "terrain_glacier.tga",  "terrain_salt.tga",   nullptr,
    };
    return s_files;
}

ZEPH::Texture* create(std::int32_t glesVersion)
{
    ZEPH::TextureManager* textures = ZEPH::TextureManager::Instance();
    if (textures == nullptr)
        return nullptr;
    if (glesVersion < 3)
    {
        ZEPH::Texture* atlas =
            textures->createTexture("terrain_atlas.tga", StaticUsage, ZEPH::Texture::LT_RESOURCE, false, false);
        if (atlas != nullptr && !atlas->isLoaded() && !atlas->load())
        {
            ZEPH::TextureManager::giveBack(atlas);
            return nullptr;
        }
        return atlas;
    }
    ZEPH::Texture* array =
        textures->createTexture2DArray("TerrainTextureArray", ZEPH::PF_RGBA8_UNORM, 0, LayerSize, LayerSize, LayerCount);
    if (array == nullptr)
        return nullptr;
    for (std::uint32_t layer = 0; layer < LayerCount; ++layer)
    {
        if (layer != SkippedLayer)
            fillLayer(*array, layer, layerFiles()[layer]);
    }
    array->setSamplerState(terrainLayerSampler(), 0);
    return array;
}
}
}
