#pragma once

#include "engine/math/Vector3i.h"
#include "engine/memory/String.h"
#include "engine/stream/DataStreamBase.h"
#include "logic/voxel/terrain/TerrainVertexDataInfo.h"

#include <map>
#include <string>
#include <vector>

namespace ZEPH
{
class DataStream;
}

namespace QUADRON
{
// The per-vertex terrain data of a terrain's mesh blocks, by mesh-block position.
using TerrainVertexBlocks = std::map<ZEPH::Vector3i, std::vector<TerrainVertexDataInfo>>;

// Reads or writes the body of one version of a per-block record file; false, with the reason
// in failure(), when the body is refused (the map may then be half filled).
template <typename Record>
class StreamAlgorithmBase
{
public:
    using Blocks = std::map<ZEPH::Vector3i, std::vector<Record>>;

    explicit StreamAlgorithmBase(ZEPH::DataStream& stream) : m_stream(stream) {}
    virtual ~StreamAlgorithmBase() = default;

    virtual bool read(Blocks& blocks) = 0;
    virtual bool write(const Blocks& blocks) = 0;

    const std::string& failure() const { return m_strFailure; }

protected:
    ZEPH::DataStream& m_stream;
    std::string m_strFailure;
};

// The body of "terrain.vert" version 0 (the layout is described in TerrainVertexDataStream.cpp).
class TerrainVertexStreamAlgorithmV1 : public StreamAlgorithmBase<TerrainVertexDataInfo>
{
public:
    using StreamAlgorithmBase::StreamAlgorithmBase;
    bool read(Blocks& blocks) override;
    bool write(const Blocks& blocks) override;
};

// "terrain.vert": read from disk or the packed game, written to disk. A file is read into a
// copy of the map that replaces it only when the whole file was read: a refused file leaves the
// map as it was, with one ERROR line; a missing one leaves it without a line.
class TerrainVertexDataStream : public ::DataStreamBase<StreamAlgorithmBase<TerrainVertexDataInfo>::Blocks>
{
public:
    using Blocks = StreamAlgorithmBase<TerrainVertexDataInfo>::Blocks;

    explicit TerrainVertexDataStream(const ZEPH::String& path) : m_strPath(path) {}
    bool readData(Blocks& blocks) override;
    // The whole file, version byte first.
    bool readData(Blocks& blocks, ZEPH::DataStream& stream);
    // Version 0; false, with an ERROR line, when the file cannot be opened or written.
    bool writeData(const Blocks& blocks) override;

    const ZEPH::String& getPath() const { return m_strPath; }

private:
    ZEPH::String m_strPath;
};
}
