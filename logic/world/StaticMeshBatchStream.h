#pragma once

#include "engine/memory/String.h"
#include "engine/stream/DataStreamBase.h"
#include "logic/world/StaticMeshBatchData.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ZEPH
{
class DataStream;
}

namespace QUADRON
{
class TerrainStreamReader;
class StaticBatchFileWriter;

using StaticMeshBatchList = std::vector<std::unique_ptr<StaticMeshBatchData>>;

// The body of "meshPart.batch"; version 0 holds one byte where later versions hold
// discardAlpha.
class StaticMeshBatchStreamAlgorithmV1
{
public:
    explicit StaticMeshBatchStreamAlgorithmV1(std::uint8_t version) : m_nVersion(version) {}
    virtual ~StaticMeshBatchStreamAlgorithmV1() = default;
    // Batches read before a record that does not fit stay; a record the renderer could not use
    // (an index past its vertices, a region outside its atlas, an atlas past the packer's limit)
    // is dropped. False when anything was refused, with an ERROR line.
    virtual bool read(TerrainStreamReader& reader, StaticMeshBatchList& list);
    virtual void write(StaticBatchFileWriter& writer, const StaticMeshBatchList& list);

private:
    std::uint8_t m_nVersion;
};

// One map's "meshPart.batch", written as version 1. A missing file reads nothing and reports
// nothing.
class StaticMeshBatchStream : public ::DataStreamBase<StaticMeshBatchList>
{
public:
    static constexpr std::uint8_t WrittenVersion = 1;

    StaticMeshBatchStream(ZEPH::String path, ZEPH::String gameRoot)
        : m_strPath(std::move(path)), m_strGameRoot(std::move(gameRoot))
    {
    }
    bool readData(StaticMeshBatchList& list) override;
    bool writeData(const StaticMeshBatchList& list) override;

    static bool decode(const std::uint8_t* data, std::size_t size, StaticMeshBatchList& list);
    static bool decode(ZEPH::DataStream& stream, StaticMeshBatchList& list);
    static std::string encode(const StaticMeshBatchList& list, std::uint8_t version = WrittenVersion);

private:
    ZEPH::String m_strPath;
    ZEPH::String m_strGameRoot;
};
}
