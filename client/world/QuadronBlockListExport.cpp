// The block-list export: every map folder under the game's "map" folder is read through its map
// storage and the ids of its blocks are counted.
//
// Output, text files without a header, one line per block id in ascending order:
//   <map folder>_out.csv   the ids of that map's stored chunks
//   map/out_total.csv      the sums over every map
// Line: the id in decimal, ",", the block configuration's full name, ",", the count in decimal,
// a line feed.
//
// A stored section is counted when present with a non-zero header (its count of non-air
// blocks); all 4096 of its 12-bit ids are counted then, air (id 0) included.
#include "client/world/Quadron.h"

#include "client/world/WorldClient.h"
#include "engine/log/Log.h"
#include "engine/root/Root.h"
#include "engine/util/PathUtil.h"
#include "logic/chunk/RawChunkClient.h"
#include "logic/chunk/SectionData.h"
#include "logic/mapstorage/MapStorage.h"
#include "logic/world/BlockConfig.h"
#include "logic/world/BlockConfigManager.h"
#include "logic/world/MapManager.h"

#include <array>
#include <cstring>
#include <exception>
#include <fstream>
#include <memory>
#include <ostream>

namespace QUADRON
{
namespace
{
constexpr std::size_t IdCount = 4096;

// Counts by id, over four tables: the two ids of a byte triple and those of the next triple
// each go to a table of their own, so that a run of one id does not wait on one counter.
struct DenseCounts
{
    static constexpr int Tables = 4;
    // Eight triples: sixteen ids, a row of a section along x.
    static constexpr int BlockBytes = 24;
    static constexpr int HalfBlockBytes = 12;

    std::array<std::array<std::int64_t, IdCount>, Tables> tables{};

    void clear()
    {
        for (auto& table : tables)
            table.fill(0);
    }

    static std::size_t evenId(const std::uint8_t* t) { return static_cast<std::size_t>(t[0] << 4 | t[1] >> 4); }
    static std::size_t oddId(const std::uint8_t* t) { return static_cast<std::size_t>((t[1] & 0x0F) << 8 | t[2]); }

    // The triple's two ids, each `times` times.
    void addTriple(const std::uint8_t* t, std::int64_t times)
    {
        tables[0][evenId(t)] += times;
        tables[1][oddId(t)] += times;
    }

    static std::uint64_t load8(const std::uint8_t* at)
    {
        std::uint64_t word;
        std::memcpy(&word, at, sizeof word);
        return word;
    }
    // The block's 24 bytes are one triple eight times: each byte equals the one three on.
    static bool sameTriples(const std::uint8_t* block)
    {
        return load8(block) == load8(block + 3) && load8(block + 8) == load8(block + 11) &&
               load8(block + 13) == load8(block + 16);
    }
    // The same for four triples, half a block.
    static bool sameTriplesInHalf(const std::uint8_t* half)
    {
        return load8(half) == load8(half + 3) && half[8] == half[11];
    }

    void addHalfBlock(const std::uint8_t* half)
    {
        if (sameTriplesInHalf(half))
        {
            addTriple(half, HalfBlockBytes / 3);
            return;
        }
        for (int q = 0; q < HalfBlockBytes; q += 6)
        {
            ++tables[0][evenId(half + q)];
            ++tables[1][oddId(half + q)];
            ++tables[2][evenId(half + q + 3)];
            ++tables[3][oddId(half + q + 3)];
        }
    }

    void addSection(const SectionData& section)
    {
        const std::uint8_t* b = section.ids;
        // Bytes that repeat every three are triples that repeat: a section of one id (deep
        // stone) is counted at once, and so is every such run of sixteen ids.
        if (std::memcmp(b, b + 3, SectionData::kIdBytes - 3) == 0)
        {
            addTriple(b, SectionData::kBlocks / 2);
            return;
        }
        static_assert(SectionData::kIdBytes % BlockBytes == 0);
        for (int p = 0; p < SectionData::kIdBytes; p += BlockBytes)
        {
            const std::uint8_t* block = b + p;
            if (sameTriples(block))
            {
                addTriple(block, BlockBytes / 3);
                continue;
            }
            addHalfBlock(block);
            addHalfBlock(block + HalfBlockBytes);
        }
    }

    void addChunk(const RawChunkClient& chunk)
    {
        for (const std::shared_ptr<SectionData>& section : chunk.sections)
            if (section != nullptr && section->count != 0)
                addSection(*section);
    }

    // The ids counted, ascending; adds them to the totals as well.
    Quadron::BlockCounts take(Quadron::BlockCounts& totals) const
    {
        Quadron::BlockCounts counts;
        for (std::size_t id = 0; id < IdCount; ++id)
        {
            const std::int64_t count = tables[0][id] + tables[1][id] + tables[2][id] + tables[3][id];
            if (count == 0)
                continue;
            counts.emplace_hint(counts.end(), static_cast<std::int32_t>(id), count);
            totals[static_cast<std::int32_t>(id)] += count;
        }
        return counts;
    }
};

// The game path and "map" joined by one separator; a game path that ends in one keeps it.
ZEPH::String mapsFolderOf(const ZEPH::String& gamePath)
{
    const bool closed = !gamePath.empty() && (gamePath.back() == '/' || gamePath.back() == '\\');
    return closed ? gamePath + "map" : gamePath + "/map";
}

std::ofstream openOutput(const ZEPH::String& path)
{
    std::ofstream out(ZEPH::PathUtil::toSystemEncoding(path).c_str(), std::ios::out | std::ios::trunc);
    if (!out)
        ZEPH_LOG_ERROR("exportMapBlockList: cannot write %s", path.c_str());
    return out;
}

// Every stored chunk of the storage at the path; a storage that does not open or read (a damaged
// map) is logged and counts what was read before.
void countMapBlocks(MapManager& maps, const ZEPH::String& path, DenseCounts& counts)
{
    try
    {
        const std::shared_ptr<MapStorage> storage = maps.openMapStorage(path, true);
        if (storage == nullptr)
            return;
        for (const auto chunks = storage->chunkIterator(); chunks->valid(); chunks->next())
            counts.addChunk(chunks->value());
    }
    catch (const std::exception& error)
    {
        ZEPH_LOG_ERROR("exportMapBlockList: reading the map %s failed: %s", path.c_str(), error.what());
    }
}
}

void Quadron::exportMapBlockList()
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    MapManager* maps = world != nullptr ? world->getMapManager() : nullptr;
    if (root == nullptr || maps == nullptr)
    {
        ZEPH_LOG_ERROR("exportMapBlockList: no engine root or world");
        return;
    }
    const ZEPH::String mapsFolder = mapsFolderOf(root->getGamePath());
    ZEPH::StringVector mapPaths;
    ZEPH::PathUtil::EnumDirsInDir(mapPaths, mapsFolder, false);

    BlockCounts totals;
    // One set of tables for every map: 128 KB is cleared rather than allocated again.
    auto counts = std::make_unique<DenseCounts>();
    for (const ZEPH::String& mapPath : mapPaths)
    {
        ZEPH_LOG_INFO("read map path : %s", mapPath.c_str());
        const ZEPH::String outputPath = mapPath + "_out.csv";
        std::ofstream out = openOutput(outputPath);
        counts->clear();
        countMapBlocks(*maps, mapPath, *counts);
        const BlockCounts mapCounts = counts->take(totals);
        ZEPH_LOG_INFO("out put : %s", outputPath.c_str());
        if (out)
            writeBlockCounts(out, mapCounts);
    }

    ZEPH_LOG_INFO("output total");
    std::ofstream out = openOutput(mapsFolder + "/out_" + "total.csv");
    if (out)
        writeBlockCounts(out, totals);
}

void Quadron::writeBlockCounts(std::ostream& out, const BlockCounts& counts) const
{
    BlockConfigManager* blocks = world != nullptr ? world->getBlockConfigManager() : nullptr;
    for (const auto& [id, count] : counts)
    {
        const std::shared_ptr<BlockConfig> config = blocks != nullptr ? blocks->getConfig(id, false) : nullptr;
        out << id << ',' << (config != nullptr ? config->fullName.c_str() : "") << ',' << count << '\n';
    }
}
}
