/*
 * Holds each terrain's vertex records in one map from key to blocks, and moves them between that
 * map and one file per key. Loading fills an entry at most once, and the accessors work on memory
 * alone. Saving goes through a stream on the same path that loading reads, so changes reach the
 * disk only when a save is called.
 */
#include "logic/voxel/terrain/TerrainVertexManager.h"

#include "engine/log/Log.h"
#include "engine/resource/ResourceRootPaths.h"

#include <utility>

namespace QUADRON
{
ZEPH::String TerrainVertexManager::filePath(const ZEPH::String& key)
{
    const ZEPH::ResourceRootPaths* roots = ZEPH::ResourceRootPaths::current();
    // With no resource roots the path is relative: key "a" gives "terrain/a/terrain.vert".
    return (roots != nullptr ? roots->getGamePath() : ZEPH::String()) + "terrain/" + key + "/" + "terrain.vert";
}

void TerrainVertexManager::loadTerrainVertex(const ZEPH::String& key)
{
    if (hasKey(key))
        return;
    // Indexing creates the entry before the read, so from here on hasKey is true and later loads
    // return early, whatever the read delivers.
    TerrainVertexDataStream(filePath(key)).readData(m_keys[key]);
    ZEPH_LOG_DEBUG("TerrainVertexManager::loadTerrainVertex load mesh file success");
}

TerrainVertexManager::VertexList& TerrainVertexManager::getVertexData(const ZEPH::String& key,
                                                                      const ZEPH::Vector3i& position)
{
    const auto found = m_keys.find(key);
    if (found == m_keys.end())
    {
        // Handed out for reading; a caller's write to it is dropped at the next call.
        static VertexList s_empty;
        s_empty.clear();
        return s_empty;
    }
    return found->second[position];
}

void TerrainVertexManager::setVertexData(const ZEPH::String& key, const ZEPH::Vector3i& position, VertexList list)
{
    m_keys[key][position] = std::move(list);
}

TerrainVertexBlocks& TerrainVertexManager::getBlocks(const ZEPH::String& key) { return m_keys[key]; }

bool TerrainVertexManager::saveTerrainVertex(const ZEPH::String& key, const TerrainVertexBlocks& blocks)
{
    return TerrainVertexDataStream(filePath(key)).writeData(blocks);
}

void TerrainVertexManager::saveAll()
{
    for (const auto& [key, blocks] : m_keys)
        saveTerrainVertex(key, blocks);
}
}
