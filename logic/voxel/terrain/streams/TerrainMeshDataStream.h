#pragma once

#include "engine/memory/String.h"
#include "logic/voxel/terrain/TerrainMeshData.h"

namespace ZEPH
{
class DataStream;
}

namespace QUADRON
{
class Scene;
class VoxelStreamBlockFiles;

// Reads and writes a terrain's "collision.xcs" at one path (its layout is described in
// MeshStreamAlgorithms.cpp). A file is read into a copy of the entry that replaces it only when
// the whole file was read: a refused file leaves the entry as it was, with one ERROR line. A
// file that is not there (a terrain never saved) is no fault: a DEBUG line, the entry empty.
class TerrainMeshDataStream
{
public:
    explicit TerrainMeshDataStream(const ZEPH::String& path) : m_strPath(path) {}

    // Through the block files of the scene's terrain; nothing without a scene, a terrain or
    // block files. False when nothing was read.
    bool readData(TerrainMeshData& entry, Scene* scene);
    bool readData(TerrainMeshData& entry, const VoxelStreamBlockFiles& files);
    // The whole file as it is in memory, version byte first.
    bool readData(TerrainMeshData& entry, ZEPH::DataStream& stream);
    // Version 3; false, with an ERROR line, when the file cannot be opened or written.
    bool writeData(const TerrainMeshData& entry);

    const ZEPH::String& getPath() const { return m_strPath; }

private:
    ZEPH::String m_strPath;
};
}
