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

#include "client/world/SectionIdCounts.h"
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

#include <exception>
#include <fstream>
#include <memory>
#include <ostream>

namespace QUADRON
{
namespace
{
// The counts of the maps' present sections.
struct MapCounts
{
    SectionIdCounts ids;

    void addChunk(const RawChunkClient& chunk)
    {
        for (const std::shared_ptr<SectionData>& section : chunk.sections)
            if (section != nullptr && section->count != 0)
                ids.addSection(*section);
    }

    // The ids counted, ascending; adds them to the totals as well.
    Quadron::BlockCounts take(Quadron::BlockCounts& totals) const
    {
        Quadron::BlockCounts counts;
        for (std::size_t id = 0; id < SectionIdCounts::IdCount; ++id)
        {
            const std::int64_t count = ids.count(id);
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
void countMapBlocks(MapManager& maps, const ZEPH::String& path, MapCounts& counts)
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
    // One set of counters for every map: 256 KB is cleared rather than allocated again.
    auto counts = std::make_unique<MapCounts>();
    for (const ZEPH::String& mapPath : mapPaths)
    {
        ZEPH_LOG_INFO("read map path : %s", mapPath.c_str());
        const ZEPH::String outputPath = mapPath + "_out.csv";
        std::ofstream out = openOutput(outputPath);
        counts->ids.clear();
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
