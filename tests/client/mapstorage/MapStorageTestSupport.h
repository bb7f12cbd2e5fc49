#pragma once

#include "client/mapstorage/MapStorageClient.h"
#include "engine/resource/ResourceRootPaths.h"
#include "logic/chunk/ChunkSerializer.h"
#include "logic/mapstorage/MapStorage.h"
#include "tests/logic/mapfile/MapFileTestSupport.h"

#include <gtest/gtest.h>
#include <rocksdb/db.h>
#include <rocksdb/options.h>

#include <memory>
#include <string>

namespace QUADRON
{
// A chunk record that differs by seed in its blocks, sky light, column table and updates.
inline RawChunkClient makeTestRecord(int seed)
{
    RawChunkClient record;
    auto section = std::make_shared<SectionData>();
    for (int i = 0; i < 64; ++i)
        section->setId(SectionData::blockIndex(i % 16, i / 16, seed % 16), 1 + (seed + i) % 4000);
    section->count = 64;
    record.sections[seed % 16] = section;
    auto light = std::make_shared<SectionLightData>();
    light->count = 1;
    light->nibbles[seed % 2048] = std::uint8_t(0xF0 | (seed & 0x0F));
    record.skyLight[(seed + 3) % 16] = light;
    auto client = std::make_shared<ChunkClientData>();
    client->heights[seed % 256] = std::uint16_t(seed + 1);
    client->updates.push_back({std::uint8_t(seed % 16), 1, seed % 256, {1, 2, 3, 4}});
    record.clientData = client;
    return record;
}

inline std::string blobOfRecord(const RawChunkClient& record)
{
    ChunkOutputBuffer out;
    ChunkSerializer::writeClientChunk(record, out);
    return std::string(reinterpret_cast<const char*>(out.data()), out.size());
}

// Records compare by what a storage keeps of them: their serialised blob.
inline bool sameContent(const RawChunkClient& a, const RawChunkClient& b)
{
    return blobOfRecord(a) == blobOfRecord(b);
}

// Whether every one of the 81 references of the two records points at the same object.
inline bool sameObjects(const RawChunkClient& a, const RawChunkClient& b)
{
    for (int i = 0; i < 16; ++i)
        if (a.sections[i] != b.sections[i] || a.skyLight[i] != b.skyLight[i] || a.blockLight1[i] != b.blockLight1[i] ||
            a.blockLight2[i] != b.blockLight2[i] || a.blockLight3[i] != b.blockLight3[i])
            return false;
    return a.clientData == b.clientData;
}

// An empty RocksDB database, as a key-value map storage opens only existing ones.
inline void createEmptyDatabase(const std::string& path)
{
    rocksdb::Options options;
    options.create_if_missing = true;
    rocksdb::DB* db = nullptr;
    ASSERT_TRUE(rocksdb::DB::Open(options, path, &db).ok()) << path;
    delete db;
}

// The game folder is the test's folder, as the engine root would give it.
class TestRootPaths : public ZEPH::ResourceRootPaths
{
public:
    explicit TestRootPaths(const std::string& game) : m_strGame(game.c_str()) { setCurrent(this); }
    ~TestRootPaths() override { setCurrent(nullptr); }

    ZEPH::String getGamePath() const override { return m_strGame; }
    ZEPH::String getRootPath() const override { return ZEPH::String(); }
    ZEPH::String getResourceCachePath() const override { return ZEPH::String(); }

private:
    ZEPH::String m_strGame;
};

inline MapStorageClient& asClient(MapStorage& storage)
{
    return dynamic_cast<MapStorageClient&>(storage);
}
}
