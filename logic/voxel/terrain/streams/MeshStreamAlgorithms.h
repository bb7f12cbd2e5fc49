#pragma once

#include "logic/voxel/terrain/TerrainMeshData.h"
#include "logic/voxel/terrain/streams/TerrainStreamReader.h"

#include <cstdint>
#include <memory>

namespace ZEPH
{
class DataStream;
}

namespace QUADRON
{
// Reads or writes the body of one version of "collision.xcs" (the layouts are described in
// MeshStreamAlgorithms.cpp); made for one file and deleted after use. A read answers false,
// with the reason in failure(), when the body is refused; the entry may then be half filled.
class MeshStreamAlgorithmBase
{
public:
    explicit MeshStreamAlgorithmBase(ZEPH::DataStream& stream) : m_stream(stream), m_reader(stream) {}
    virtual ~MeshStreamAlgorithmBase() = default;

    virtual bool read(TerrainMeshData& entry) = 0;
    // Only version 3 is written.
    virtual bool write(const TerrainMeshData& entry);

    const std::string& failure() const { return m_reader.failure(); }

    // The reader of a version byte; null for a version that has none.
    static std::unique_ptr<MeshStreamAlgorithmBase> create(std::uint8_t version, ZEPH::DataStream& stream);

protected:
    ZEPH::DataStream& m_stream;
    TerrainStreamReader m_reader;
};

class MeshStreamAlgorithmV0 : public MeshStreamAlgorithmBase
{
public:
    using MeshStreamAlgorithmBase::MeshStreamAlgorithmBase;
    bool read(TerrainMeshData& entry) override;

protected:
    bool readBlocks(TerrainMeshData& entry, bool withNormals);
};

class MeshStreamAlgorithmV1 : public MeshStreamAlgorithmV0
{
public:
    using MeshStreamAlgorithmV0::MeshStreamAlgorithmV0;
    bool read(TerrainMeshData& entry) override;
};

class MeshStreamAlgorithmV2 : public MeshStreamAlgorithmBase
{
public:
    using MeshStreamAlgorithmBase::MeshStreamAlgorithmBase;
    bool read(TerrainMeshData& entry) override;

protected:
    bool readBlocks(TerrainMeshData& entry);
};

class MeshStreamAlgorithmV3 : public MeshStreamAlgorithmV2
{
public:
    using MeshStreamAlgorithmV2::MeshStreamAlgorithmV2;
    bool read(TerrainMeshData& entry) override;
    bool write(const TerrainMeshData& entry) override;
};

class MeshStreamAlgorithmV4 : public MeshStreamAlgorithmBase
{
public:
    using MeshStreamAlgorithmBase::MeshStreamAlgorithmBase;
    bool read(TerrainMeshData& entry) override;

private:
    bool readColumns(std::vector<ZEPH::Vector3>& values, std::int32_t count, const char* what);
};
}
