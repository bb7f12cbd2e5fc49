#pragma once

#include "engine/memory/String.h"
#include "engine/stream/DataStreamBase.h"
#include "logic/world/StaticBatchData.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace ZEPH
{
class DataStream;
}

namespace QUADRON
{
class TerrainStreamReader;
class StaticBatchFileWriter;

using StaticBatchTable = std::map<ZEPH::String, StaticBatchData>;

// The body of "part.batch" behind its version byte 0.
class StaticBatchStreamAlgorithmV1
{
public:
    virtual ~StaticBatchStreamAlgorithmV1() = default;
    // Batches read before a record that does not fit stay; a record naming a vertex it does not
    // have is dropped. False when anything was refused, with an ERROR line.
    virtual bool read(TerrainStreamReader& reader, StaticBatchTable& table);
    virtual void write(StaticBatchFileWriter& writer, const StaticBatchTable& table);
};

// One map's "part.batch". A missing file reads nothing and reports nothing.
class StaticBatchStream : public ::DataStreamBase<StaticBatchTable>
{
public:
    StaticBatchStream(ZEPH::String path, ZEPH::String gameRoot)
        : m_strPath(std::move(path)), m_strGameRoot(std::move(gameRoot))
    {
    }
    bool readData(StaticBatchTable& table) override;
    bool writeData(const StaticBatchTable& table) override;

    // The byte form alone, for tests and fuzzing.
    static bool decode(const std::uint8_t* data, std::size_t size, StaticBatchTable& table);
    static bool decode(ZEPH::DataStream& stream, StaticBatchTable& table);
    static std::string encode(const StaticBatchTable& table);

private:
    ZEPH::String m_strPath;
    ZEPH::String m_strGameRoot;
};
}
