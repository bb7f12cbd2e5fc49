#pragma once

#include "engine/math/Vector3.h"
#include "logic/mapstorage/BlockPos.h"
#include "logic/world/PathHeap.h"
#include "logic/world/PathNode.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <memory_resource>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace QUADRON
{
class Entity;
class MapInstance;
class PathEntity;
struct BlockConfig;

// The A* search over a map's block grid for one entity: walking with steps up and drops down
// within limits, swimming when allowed, or flying; every candidate cell is tested with the
// entity's footprint against the blocks, against the boxes of nearby entities and with its own
// collision shape against the physics world. Costs and estimates are squared distances, so the
// path is not the shortest one. Main thread only.
class PathFinder
{
public:
    struct CollideBox
    {
        ZEPH::Vector3 min;
        ZEPH::Vector3 max;
    };

    struct BlockVerdict
    {
        bool blocking = false;
        bool swimmable = false;
    };

    // The first block of a search's arena, in bytes.
    static constexpr std::size_t ArenaStart = 64 * 1024;

    // The state of one search. It owns every node it made until a path takes its own.
    struct FinderVariable
    {
        std::int32_t maxStepUp = 0;
        std::int32_t maxDrop = 0;
        std::int32_t maxCount = 1024;
        bool canSwim = false;
        bool flying = false;
        bool swimming = false;
        ZEPH::Vector3 startPos{0.0f, 0.0f, 0.0f};
        // Width x, height y, depth z.
        ZEPH::Vector3 size{0.0f, 0.0f, 0.0f};
        float collideRange = 10.0f;
        bool collideEntities = false;
        std::map<std::int32_t, CollideBox> collideBoxes;
        std::unordered_set<std::int32_t> canMoveToBlocks;
        std::unordered_set<std::int32_t> cannotMoveToBlocks;
        float searchRange = 25.0f;
        MapInstance* map = nullptr;
        Entity* entity = nullptr;
        PathHeap open;
        // The tables' entries come from one arena of the search, freed with it.
        std::pmr::monotonic_buffer_resource arena{ArenaStart};
        // Every cell met; a null entry marks a blocked cell.
        std::pmr::unordered_map<BlockPos, PathNode*, PathCellHasher> nodes{&arena};
        // The shape test per cell, asked once a search: the physics world holds still meanwhile.
        std::pmr::unordered_map<BlockPos, bool, PathCellHasher> shapeTouches{&arena};
        std::array<PathNode*, 32> neighbours{};
        // The nodes themselves, whether nodes still lists them or a blocked mark replaced them.
        std::vector<std::unique_ptr<PathNode>> made;
        // The block configurations met so far, by id: one table look-up per id and search.
        std::vector<std::shared_ptr<BlockConfig>> blockConfigs;
        // The last configuration of an id beyond that table, held while its caller reads it.
        std::shared_ptr<BlockConfig> largeIdConfig;
    };

    // Fills the finder variable from the entity's navigation properties, configuration, flags,
    // position, world box, block sets and map.
    static void fillFromEntity(FinderVariable& finder, Entity& entity);
    // The path from the cell of startPos towards target; null when the start is the target or no
    // cell came closer to the target than the start.
    static std::shared_ptr<PathEntity> createPathTo(FinderVariable& finder, const BlockPos& target);

    static std::shared_ptr<PathEntity> searchPath(FinderVariable& finder, PathNode* start, PathNode* goal);
    // The node of the cell, made when the cell is new; null for a cell marked blocked.
    static PathNode* openNode(FinderVariable& finder, const BlockPos& cell);
    // The accepted neighbours of current go to the buffer; answers their count.
    static std::int32_t findWalkNeighbours(FinderVariable& finder, PathNode* current, const PathNode* start,
                                           const PathNode* goal);
    static std::int32_t findFlyNeighbours(FinderVariable& finder, PathNode* current, const PathNode* start,
                                          const PathNode* goal);
    // Where a walker moving into the cell from current ends up: the cell, the cell it drops
    // to, or the cell it steps up to; null when it cannot.
    static PathNode* getWalkPoint(FinderVariable& finder, const BlockPos& cell, const PathNode* current,
                                  const PathNode* goal);
    static PathNode* getFlyPoint(FinderVariable& finder, const BlockPos& cell, const PathNode* current,
                                 const PathNode* goal);
    // The entity fits into the cell: footprint blocks, other entities' boxes and its shape.
    static bool isCellFree(FinderVariable& finder, const BlockPos& cell);
    // The entity's collision shape at the cell touches an instance it counts.
    static bool getPosCollide(FinderVariable& finder, const BlockPos& cell);
    static bool isBlockBlocking(FinderVariable& finder, const BlockPos& cell);
    static void collectCollideBoxes(FinderVariable& finder, const PathNode* current);
    static std::shared_ptr<PathEntity> buildPath(FinderVariable& finder, PathNode* goal);

private:
    // The configuration of the block id; a plain one without a world.
    static const BlockConfig& blockConfigOf(FinderVariable& finder, std::uint32_t id);
    static bool isSwimmable(FinderVariable& finder, const BlockPos& cell);
    // The block test of the cell, with whether its block is swimmable: read from the map each
    // time, as the cached configurations make that cheaper than a table of cells.
    static BlockVerdict blockVerdict(FinderVariable& finder, const BlockPos& cell);
    // The cell's own block is not air and collides with objects.
    static bool blocksFlight(FinderVariable& finder, const BlockPos& cell);
    // The answer the nodes table already gives for the cell: true with answer set when the cell
    // is blocked or holds a node that stands as it is; false when the cell is new or shares the
    // goal's or current's hash and is tested anew.
    static bool knownPoint(const FinderVariable& finder, const BlockPos& cell, const PathNode* current,
                           const PathNode* goal, PathNode*& answer);
    static bool accepts(const FinderVariable& finder, const PathNode* candidate, const PathNode* start);
    static void freeNodes(FinderVariable& finder);
};
}
