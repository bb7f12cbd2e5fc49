#pragma once

#include "client/chunk/SectionDirtyMarks.h"
#include "logic/mapstorage/BlockPos.h"

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace QUADRON
{
class BlockConfigManager;
class ChunkClientMap;
class MapInstance;
class SectionDirtyMarks;
struct EditChunkBuffer;

// One apply of a box of blocks to a map: the editor's rule for one block, the sections it
// marks for rebuild, and the chunks whose light is recalculated once the box is in. Main thread.
class EditBlockPlacement
{
public:
    // Above so many cells a box's sections also get the bulk-edit mark; the larger threshold
    // holds in an editor whose type has bit 2.
    static constexpr std::int64_t kBulkThreshold = 100;
    static constexpr std::int64_t kLargeBulkThreshold = 30000;

    // sizes are the box's; their product decides the bulk-edit mark.
    EditBlockPlacement(MapInstance& map, std::int32_t sizeX, std::int32_t sizeY, std::int32_t sizeZ);

    // The block at origin + (i, j, k) becomes id, unless its height is outside 0 to 255 or its
    // old or new block forbids editor building. True when the map's block changed.
    bool placeEditorBlock(std::int32_t i, std::int32_t j, std::int32_t k, const BlockPos& origin, std::int32_t id);
    // Every chunk in which a block changed, relit in ascending (chunkZ, chunkX) order: the
    // positions relit, none in a map without light data.
    std::vector<ChunkPos> relightCollectedChunks();

    // The buffer's selected cells (every cell when it includes air, else those not air) placed
    // at origin, as their own ids or, with clear, as air; then the relight. With clear, the
    // sections of the selected cells get their face visibility marked stale afterwards.
    static std::vector<ChunkPos> apply(MapInstance& map, const EditChunkBuffer& buffer, const BlockPos& origin,
                                       bool clear);

private:
    struct KnownId
    {
        bool valid = false;
        std::int32_t id = 0;
        bool allowed = true;
    };

    void markSections(const BlockPos& pos);
    bool allowsEditorBuilding(std::int32_t id);

    MapInstance& m_map;
    BlockConfigManager* m_pConfigs = nullptr;
    ChunkClientMap* m_pClientMap = nullptr;
    SectionDirtyMarks* m_pDirtyMarks = nullptr;
    bool m_bKeepsLight = false;
    bool m_bBulk = false;
    KnownId m_knownIds[2];
    int m_nNextKnown = 0;
    SectionCoord m_lastMarked;
    bool m_bMarkedAny = false;
    // Keyed by the pair, not by one packed integer: chunk x and z are any 32-bit values.
    std::set<std::pair<std::int32_t, std::int32_t>> m_chunks;
    ChunkPos m_lastChunk;
};
}
