#pragma once

#include "engine/memory/String.h"
#include "logic/voxel/terrain/streams/TerrainVertexDataStream.h"

#include <map>
#include <vector>

namespace QUADRON
{
// The world's store of per-vertex terrain data by terrain key (the terrain's name) and mesh-block
// position, read from and written to the terrain's "terrain.vert" in the game folder. Main
// thread only.
class TerrainVertexManager
{
public:
    using VertexList = std::vector<TerrainVertexDataInfo>;

    // Reads the key's file the first time the key is asked for.
    void loadTerrainVertex(const ZEPH::String& key);
    // A shared empty list for an unknown key (nothing is created); for a known key an unknown
    // block gets an empty list.
    VertexList& getVertexData(const ZEPH::String& key, const ZEPH::Vector3i& position);
    void setVertexData(const ZEPH::String& key, const ZEPH::Vector3i& position, VertexList list);
    // Created empty when missing.
    TerrainVertexBlocks& getBlocks(const ZEPH::String& key);
    bool saveTerrainVertex(const ZEPH::String& key, const TerrainVertexBlocks& blocks);
    void saveAll();

    bool hasKey(const ZEPH::String& key) const { return m_keys.count(key) != 0; }

private:
    static ZEPH::String filePath(const ZEPH::String& key);

    std::map<ZEPH::String, TerrainVertexBlocks> m_keys;
};
}
