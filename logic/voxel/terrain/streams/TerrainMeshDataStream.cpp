/*
 * Turns a terrain's collision file into a TerrainMeshData and back. The read overloads narrow from
 * scene to block files to open stream, and the last takes the version byte and hands the rest to
 * the matching algorithm. Writing makes no such choice and uses one fixed algorithm. Callers learn
 * of a failure only through false.
 */
#include "logic/voxel/terrain/streams/TerrainMeshDataStream.h"

#include "engine/log/Log.h"
#include "engine/stream/DataStream.h"
#include "logic/instance/Scene.h"
#include "logic/voxel/streams/VoxelFileUtility.h"
#include "logic/voxel/streams/VoxelStreamBlockFiles.h"
#include "logic/voxel/terrain/VoxelTerrain.h"
#include "logic/voxel/terrain/streams/MeshStreamAlgorithms.h"

namespace QUADRON
{
namespace
{
constexpr std::int32_t ErrorMissing = 7;
constexpr std::int32_t ErrorEmpty = 19;
}

// A missing scene, terrain or block-file stream leaves a null that the next step passes on, so the
// call ends in false without a log line.
bool TerrainMeshDataStream::readData(TerrainMeshData& entry, Scene* scene)
{
    VoxelTerrain* terrain = scene != nullptr ? VoxelTerrain::fromInstance(scene->getTerrain(false)) : nullptr;
    const auto* files = terrain != nullptr ? dynamic_cast<const VoxelStreamBlockFiles*>(terrain->getStream().get()) : nullptr;
    return files != nullptr && readData(entry, *files);
}

bool TerrainMeshDataStream::readData(TerrainMeshData& entry, const VoxelStreamBlockFiles& files)
{
    std::unique_ptr<ZEPH::DataStream> stream = files.openStorageFileStream(m_strPath);
    if (!stream)
    {
        // A terrain never saved has no file yet and starts empty: only a file that is there and
        // cannot be read is a fault.
        if (files.holdsStorageFile(m_strPath))
            ZEPH_LOG_ERROR("TerrainCollisionDataStream::readData open file failed!! %s, error code: %d",
                           m_strPath.c_str(), ErrorMissing);
        else
            ZEPH_LOG_DEBUG("TerrainCollisionDataStream::readData open file failed!! %s, error code: %d",
                           m_strPath.c_str(), ErrorMissing);
        return false;
    }
    if (stream->size() == 0)
    {
        ZEPH_LOG_ERROR("TerrainCollisionDataStream::readData open file failed!!! %s , error code: %d", m_strPath.c_str(),
                       ErrorEmpty);
        return false;
    }
    return readData(entry, *stream);
}

bool TerrainMeshDataStream::readData(TerrainMeshData& entry, ZEPH::DataStream& stream)
{
    std::uint8_t version = 0;
    if (stream.read(&version, 1) != 1)
    {
        ZEPH_LOG_ERROR("TerrainCollisionDataStream::readData refused %s: no version byte", m_strPath.c_str());
        return false;
    }
    // The algorithm's reader notes the stream's position and size when it is built, so the version
    // byte has to be taken first: in a 10-byte file the reader starts at 1 with 9 bytes remaining.
    std::unique_ptr<MeshStreamAlgorithmBase> algorithm = MeshStreamAlgorithmBase::create(version, stream);
    if (!algorithm)
    {
        ZEPH_LOG_ERROR("TerrainCollisionDataStream::readData refused %s: version %u is above 4", m_strPath.c_str(),
                       version);
        return false;
    }
    // Starting from the entry's present contents, whatever an algorithm does not set keeps its
    // earlier value.
    TerrainMeshData read = entry;
    read.version = version;
    if (!algorithm->read(read))
    {
        ZEPH_LOG_ERROR("TerrainCollisionDataStream::readData refused %s: %s", m_strPath.c_str(),
                       algorithm->failure().c_str());
        return false;
    }
    entry = std::move(read);
    return true;
}

bool TerrainMeshDataStream::writeData(const TerrainMeshData& entry)
{
    // entry.version plays no part here: an entry read from a version 1 file is saved through the
    // version 3 algorithm.
    const bool written = write_data_file(
        m_strPath, [&](ZEPH::DataStream& stream) { return MeshStreamAlgorithmV3(stream).write(entry); });
    if (!written)
        ZEPH_LOG_ERROR("TerrainCollisionDataStream::writeData write failed: %s", m_strPath.c_str());
    return written;
}
}
