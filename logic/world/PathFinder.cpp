/*
 * Runs an A* search over block cells for one entity and returns the nodes of the path found. The
 * start cell and the target get nodes first; the loop then pops the open heap, asks the walking or
 * flying rules for reachable neighbours and links each improved one to its parent. When the goal
 * is not reached, the path leads to the popped cell nearest to it. The finder variable carries all
 * state between the methods, and its nodes are either moved into the path or freed at the end.
 */
#include "logic/world/PathFinder.h"

#include "engine/math/Math.h"
#include "logic/world/PathEntity.h"

#include <cmath>

namespace QUADRON
{
namespace
{
constexpr std::size_t ExpectedCells = 512;

BlockPos offset(const PathNode& node, std::int32_t dx, std::int32_t dy, std::int32_t dz)
{
    return BlockPos{node.x + dx, node.y + dy, node.z + dz};
}

// The four diagonals, each only between two accepted straight neighbours: (dx, dz) to attempt.
template <typename Attempt>
void attemptDiagonals(bool south, bool west, bool east, bool north, Attempt&& attempt)
{
    if (south && east)
        attempt(1, 1);
    if (south && west)
        attempt(-1, 1);
    if (north && east)
        attempt(1, -1);
    if (north && west)
        attempt(-1, -1);
}
}

std::shared_ptr<PathEntity> PathFinder::createPathTo(FinderVariable& finder, const BlockPos& target)
{
    BlockPos start{ZEPH::Math::FloorToInt(finder.startPos.x), ZEPH::Math::FloorToInt(finder.startPos.y),
                   ZEPH::Math::FloorToInt(finder.startPos.z)};
    // A walker that cannot swim but is in the water starts from the first cell above it that is
    // not swimmable; otherwise the search would begin in a cell its own rules refuse.
    if (!finder.canSwim && finder.swimming)
        while (isSwimmable(finder, start))
            ++start.y;
    if (start == target)
        return nullptr;
    // A search of the default budget meets about this many cells; growing the tables from
    // their first size would rehash them again and again.
    finder.nodes.reserve(ExpectedCells);
    finder.shapeTouches.reserve(ExpectedCells);
    finder.made.reserve(ExpectedCells);
    PathNode* startNode = openNode(finder, start);
    PathNode* goalNode = openNode(finder, target);
    return searchPath(finder, startNode, goalNode);
}

PathNode* PathFinder::openNode(FinderVariable& finder, const BlockPos& cell)
{
    const auto [entry, inserted] = finder.nodes.try_emplace(cell, nullptr);
    if (!inserted)
        return entry->second;
    // The node belongs to made, and the table gets a bare pointer to it. An existing entry is
    // returned as it stands, so a cell marked blocked answers null.
    finder.made.push_back(std::make_unique<PathNode>(cell, pathCellHash(cell.x, cell.y, cell.z)));
    entry->second = finder.made.back().get();
    return entry->second;
}

std::shared_ptr<PathEntity> PathFinder::searchPath(FinderVariable& finder, PathNode* start, PathNode* goal)
{
    start->g = 0.0f;
    start->h = start->f = pathHorizontalDistanceSquared(*start, *goal);
    finder.open.clear();
    finder.open.push(start);
    PathNode* best = start;
    std::int32_t counter = 0;
    // The budget counts accepted neighbours, not popped cells, and is checked between expansions,
    // so the last expansion may run past it.
    while (counter < finder.maxCount)
    {
        PathNode* current = finder.open.pop();
        if (current == goal)
            return buildPath(finder, goal);
        if (pathDistanceSquared(*best, *goal) > pathDistanceSquared(*current, *goal))
            best = current;
        // Closing comes before the neighbours are gathered, and accepts refuses closed nodes. Thus
        // a closed node gets no new parent, and the parent chain still ends at the start.
        current->closed = true;
        const std::int32_t count = finder.flying ? findFlyNeighbours(finder, current, start, goal)
                                                 : findWalkNeighbours(finder, current, start, goal);
        counter += count;
        for (std::int32_t i = 0; i < count; ++i)
        {
            PathNode* next = finder.neighbours[static_cast<std::size_t>(i)];
            // The step costs its squared length: 1 for a straight step, 2 for a level diagonal,
            // and 1 + 9 = 10 for a straight step that drops three cells.
            const float tentative = current->g + pathDistanceSquared(*current, *next);
            const bool inHeap = next->heapIndex >= 0;
            if (inHeap && tentative >= next->g)
                continue;
            next->parent = current;
            next->g = tentative;
            next->h = pathDistanceSquared(*next, *goal);
            const float f = next->h + next->g;
            const float was = next->f;
            next->f = f;
            if (!inHeap)
                finder.open.push(next);
            else if (f >= was)
                finder.open.moveDown(next);
            else
                finder.open.moveUp(next);
        }
        if (finder.open.empty())
            break;
    }
    // No popped cell was nearer to the goal than the start, so there is nothing worth walking.
    if (best == start)
    {
        freeNodes(finder);
        return nullptr;
    }
    return buildPath(finder, best);
}

bool PathFinder::knownPoint(const FinderVariable& finder, const BlockPos& cell, const PathNode* current,
                            const PathNode* goal, PathNode*& answer)
{
    const auto entry = finder.nodes.find(cell);
    if (entry == finder.nodes.end())
        return false;
    answer = entry->second;
    // The goal's node is made before the search, so its presence in the table does not show that
    // the entity fits there; such a cell must be tested anew.
    return answer == nullptr || (answer->hash != goal->hash && answer->hash != current->hash);
}

bool PathFinder::accepts(const FinderVariable& finder, const PathNode* candidate, const PathNode* start)
{
    // The distance below the range, compared squared.
    return candidate != nullptr && !candidate->closed && finder.searchRange > 0.0f &&
           pathDistanceSquared(*candidate, *start) < finder.searchRange * finder.searchRange;
}

std::int32_t PathFinder::findWalkNeighbours(FinderVariable& finder, PathNode* current, const PathNode* start,
                                            const PathNode* goal)
{
    collectCollideBoxes(finder, current);
    std::int32_t count = 0;
    // Answers whether the walker can stand there: a closed or distant straight neighbour is
    // no corner, so it leaves the diagonal beside it open.
    const auto take = [&](PathNode* candidate) {
        // At most ten nodes are added per call, four straight, four diagonal and two vertical,
        // which fits the buffer of 32.
        if (accepts(finder, candidate, start))
            finder.neighbours[static_cast<std::size_t>(count++)] = candidate;
        return candidate != nullptr;
    };
    const auto walk = [&](std::int32_t dx, std::int32_t dy, std::int32_t dz) {
        return take(getWalkPoint(finder, offset(*current, dx, dy, dz), current, goal));
    };
    const bool south = walk(0, 0, 1);
    const bool west = walk(-1, 0, 0);
    const bool east = walk(1, 0, 0);
    const bool north = walk(0, 0, -1);
    attemptDiagonals(south, west, east, north, [&](std::int32_t dx, std::int32_t dz) { walk(dx, 0, dz); });
    // Straight up and down are tried only from a swimmable cell, by an entity that can swim.
    if (finder.canSwim && isSwimmable(finder, current->cell()))
    {
        walk(0, 1, 0);
        walk(0, -1, 0);
    }
    return count;
}

std::int32_t PathFinder::findFlyNeighbours(FinderVariable& finder, PathNode* current, const PathNode* start,
                                           const PathNode* goal)
{
    const auto fly = [&](std::int32_t dx, std::int32_t dy, std::int32_t dz) {
        return getFlyPoint(finder, offset(*current, dx, dy, dz), current, goal);
    };
    PathNode* const straight[] = {fly(0, 0, 1), fly(-1, 0, 0), fly(1, 0, 0), fly(0, 0, -1)};
    PathNode* const up = fly(0, 1, 0);
    PathNode* const down = fly(0, -1, 0);
    std::int32_t count = 0;
    const auto add = [&](PathNode* node) {
        if (accepts(finder, node, start))
            finder.neighbours[static_cast<std::size_t>(count++)] = node;
    };
    for (PathNode* node : straight)
        add(node);
    attemptDiagonals(straight[0] != nullptr, straight[1] != nullptr, straight[2] != nullptr, straight[3] != nullptr,
                     [&](std::int32_t dx, std::int32_t dz) { add(fly(dx, 0, dz)); });
    // Added after the diagonals though computed before them, so the buffer order is straight,
    // diagonal, up, down.
    add(up);
    add(down);
    return count;
}

PathNode* PathFinder::getWalkPoint(FinderVariable& finder, const BlockPos& cell, const PathNode* current,
                                   const PathNode* goal)
{
    PathNode* known = nullptr;
    const bool decided = knownPoint(finder, cell, current, goal, known);
    if (decided && known != nullptr)
        return known;
    // A cell marked blocked may still be a ledge to step onto from this node.
    if (!decided && isCellFree(finder, cell))
    {
        if (isSwimmable(finder, cell))
            return finder.canSwim ? openNode(finder, cell) : nullptr;
        std::int32_t fallen = 0;
        // The loop looks one cell deeper than maxDrop to tell a floor from a fall too deep. With
        // maxDrop 3 and the cell at height 10, free cells at 9 and 8 over a blocked 7 give fallen
        // = 2 and height 8; free cells from 9 down to 6 give 4 and no point.
        for (std::int32_t i = 1; i - 1 <= finder.maxDrop; ++i)
        {
            const BlockPos below{cell.x, cell.y - i, cell.z};
            if (isSwimmable(finder, below))
                return finder.canSwim ? openNode(finder, below) : nullptr;
            if (!isCellFree(finder, below))
                break;
            ++fallen;
        }
        if (fallen > finder.maxDrop)
            return nullptr;
        return openNode(finder, BlockPos{cell.x, cell.y - fallen, cell.z});
    }
    for (std::int32_t i = 1; i <= finder.maxStepUp; ++i)
    {
        // To step up i cells, the walker must first fit at that height above its own cell, so a
        // low ceiling ends the attempt before higher ledges are tried.
        const BlockPos headRoom = offset(*current, 0, i, 0);
        if (!isCellFree(finder, headRoom))
            return nullptr;
        if (isSwimmable(finder, headRoom))
            return finder.canSwim ? openNode(finder, headRoom) : nullptr;
        const BlockPos raised{cell.x, cell.y + i, cell.z};
        // A ledge that is blocked, or under water for an entity that cannot swim, is passed over
        // and the next height is tried.
        if (isCellFree(finder, raised) && (finder.canSwim || !isSwimmable(finder, raised)))
            return openNode(finder, raised);
    }
    return nullptr;
}

PathNode* PathFinder::getFlyPoint(FinderVariable& finder, const BlockPos& cell, const PathNode* current,
                                  const PathNode* goal)
{
    PathNode* known = nullptr;
    if (knownPoint(finder, cell, current, goal, known))
        return known;
    // Both tests must fail the cell: one whose own block does not stop flight is taken without the
    // fit test, even if neighbouring blocks are close.
    if (blocksFlight(finder, cell) && !isCellFree(finder, cell))
        return nullptr;
    return openNode(finder, cell);
}

std::shared_ptr<PathEntity> PathFinder::buildPath(FinderVariable& finder, PathNode* goal)
{
    finder.open.clear();
    // While the path is taken out, heapIndex holds -2 - (steps from the goal) on its nodes.
    std::int32_t steps = 0;
    // For a path of three nodes the goal gets -2, the middle one -3 and the start -4. They then go
    // to slots 2, 1 and 0, so the path runs from the start whatever their order in made.
    for (PathNode* node = goal; node != nullptr; node = node->parent)
        node->heapIndex = -2 - steps++;
    std::vector<std::unique_ptr<PathNode>> points(static_cast<std::size_t>(steps));
    for (std::unique_ptr<PathNode>& owned : finder.made)
    {
        if (owned == nullptr || owned->heapIndex > -2)
            continue;
        const std::int32_t fromGoal = -2 - owned->heapIndex;
        owned->heapIndex = -1;
        // Only ownership moves, the nodes stay at their addresses, so parent links within the path
        // remain valid.
        points[static_cast<std::size_t>(steps - 1 - fromGoal)] = std::move(owned);
    }
    // Must follow the moves above, since it destroys every node still held by made.
    freeNodes(finder);
    return std::make_shared<PathEntity>(std::move(points));
}

void PathFinder::freeNodes(FinderVariable& finder)
{
    // The heap and the table hold bare pointers, so they are emptied before made destroys the
    // nodes. Clearing the tables does not return their memory to the arena, which keeps it until
    // it is released or destroyed.
    finder.open.clear();
    finder.nodes.clear();
    finder.shapeTouches.clear();
    finder.made.clear();
}
}
