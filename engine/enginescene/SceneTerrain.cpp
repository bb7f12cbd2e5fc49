// The scene's height-map terrain, made in the order the scene file and the data file beside it
// give: sizes checked, the terrain made, its batches read, its default texture set, then its
// heights and colours read from "<scene>_Terrain.data" or left flat.
#include "engine/enginescene/Scene.h"
#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/stream/DataStream.h"
#include "engine/terrain/Terrain.h"

#include <new>

namespace ZEPH
{
Terrain* Scene::createTerrain(const TerrainSettings& settings, rapidxml::xml_node<char>* layerScale)
{
    // Sizes from a map package are checked before any grid is allocated from them.
    if (const char* problem =
            TerrainData::sizeProblem(settings.columns, settings.rows, settings.zoneSize, settings.gridSize))
    {
        ZEPH_LOG_ERROR("scene [%s] has no terrain: TerrainRoot gives %s (ColNum %d, RowNum %d, BlockSize %d, "
                       "GridSize %g).",
                       m_strName.c_str(), problem, settings.columns, settings.rows, settings.zoneSize,
                       double(settings.gridSize));
        return nullptr;
    }
    Terrain* terrain = nullptr;
    try
    {
        terrain = new Terrain(this, settings.columns, settings.rows, settings.gridSize, settings.zoneSize,
                              settings.heightOffset);
    }
    catch (const std::bad_alloc&)
    {
        // The largest sound extent needs gigabytes; a device without them keeps its scene.
        ZEPH_LOG_ERROR("scene [%s] has no terrain: no memory for its %d x %d cells.", m_strName.c_str(),
                       settings.columns * settings.zoneSize, settings.rows * settings.zoneSize);
        return nullptr;
    }
    terrain->setRoughnessThreshold(settings.waveThreshold);
    terrain->setTextureThreshold(settings.textureThreshold);
    terrain->setDiffuseBoost(settings.diffuseBoost);
    terrain->setTextureFarThreshold(settings.textureFarThreshold);
    terrain->readSceneBatches(layerScale);
    terrain->setDefaultTexture(settings.defaultTexture);
    const FileResourceManager* files = FileResourceManager::Instance();
    std::unique_ptr<DataStream> data =
        files != nullptr ? files->openResource(m_strDirectory + m_strName + "_Terrain.data") : nullptr;
    if (data != nullptr)
        terrain->importData(*data);
    else
        terrain->initWithoutData();
    return terrain;
}
}
