/*
 * Builds a hexagonal walkability map by flooding outward from a start position with sphere and
 * floor probes. bfsBuildHexMap checks its arguments, frees the start sphere, finds the floor below
 * it and hands over to HexMapFlood. The flood tests tiles at one height level at a time and sets
 * aside those that need a higher or lower level for nested passes. Accepted tiles are marked in a
 * bit window around the start, from which makeMap cuts out the final grid.
 */
#include "engine/log/Log.h"
#include "logic/physics/BlockColliderSource.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/world/TileBits.h"
#include "logic/world/TileMapImpl.h"
#include "logic/world/TileMapProbes.h"

#include <array>
#include <deque>
#include <vector>

namespace QUADRON
{
namespace
{
using PosT = TileMap2d::PosT;

constexpr float kFloorSearchLength = 1024.0f;
constexpr float kStartLift = 0.001f;
// A level pass climbs or descends by this share of the climb height.
constexpr float kLevelStepShare = 0.2f;
// How far below its sphere a tile's floor may lie, as a share of the ray of the climb height.
constexpr float kStandingFloorFraction = 0.2f;

// Moves the start up onto its floor, or beside where the sphere is stuck; false when no spot
// around it is free.
bool adjustStartPos(const TileMapProbes& probes, ZEPH::Vector3& start, float radius)
{
    // Lifts the centre by the radius and a little more, so that a sphere standing on flat ground
    // does not already touch it. The caller's vector keeps this lift even when false is returned.
    start.y += radius + kStartLift;
    if (!probes.sphereTouches(start))
        return true;
    static constexpr std::array<std::array<float, 2>, 4> kSideSteps{{{0, 1}, {1, 0}, {-1, 0}, {0, -1}}};
    for (const auto& [a, b] : kSideSteps)
    {
        // Each pair is a step along the hexagonal axes with length radius, half the distance
        // between tile centres: (0, 1) moves by 0.5 and 0.866 of the radius in x and z.
        const ZEPH::Vector3 beside(start.x + a * radius + b * radius * 0.5f, start.y,
                                   start.z + b * radius * 0.8660254f);
        if (!probes.sphereTouches(beside))
        {
            start = beside;
            return true;
        }
    }
    return false;
}

// A tile waiting to be probed: direction is the step that reached it, depth its number of steps
// from the start, and raised tells that it was once sent to a higher pass.
struct FloodItem
{
    PosT pos;
    std::uint8_t direction;
    std::uint8_t raised;
    std::uint16_t depth;
};

// The flood from the start tile (0, 0) outward, level pass after level pass.
class HexMapFlood
{
public:
    HexMapFlood(const TileMapProbes& probes, const ZEPH::Vector3& start, float radius, float climbHeight,
                std::uint16_t limit)
        : m_probes(probes)
        , m_start(start)
        , m_fRadius(radius)
        , m_fClimbHeight(climbHeight)
        , m_nLimit(limit)
        , m_nReach(std::int32_t(limit) + 1)
        , m_nWindowSide(2 * m_nReach + 1)
        , m_walkable(std::size_t(m_nWindowSide) * std::size_t(m_nWindowSide))
        , m_queued(std::size_t(m_nWindowSide) * std::size_t(m_nWindowSide))
    {
        // The start counts as walkable without a probe. Its ring is queued at depth 1, each tile
        // with its own outward direction.
        m_walkable.set(bitOf(PosT(0, 0)));
        for (int i = 0; i < TileMap2d::DirectionCount; ++i)
        {
            const PosT first = TileMap2d::DirectionOffsets[i];
            m_queue.push_back({first, std::uint8_t(i), 0, 1});
            m_queued.set(bitOf(first));
        }
    }

    // The passes nest as a recursion would (a raised pass, then a lowered one, inside each
    // pass), run from a stack of their own.
    void run(float firstLevel)
    {
        // A pass drains the queue, then runs its raised tiles one step up, then its own lowered
        // tiles one step down. The lowered list belongs to the pass because it has to wait while
        // the raised pass and everything nested in it runs.
        struct Pass
        {
            float level;
            std::deque<FloodItem> lowered;
            int stage = 0;
        };
        std::vector<Pass> passes;
        passes.push_back({firstLevel, {}});
        const float step = kLevelStepShare * m_fClimbHeight;
        while (!passes.empty())
        {
            Pass& pass = passes.back();
            const float level = pass.level;
            if (pass.stage == 0)
            {
                pass.stage = 1;
                drainQueue(level, pass.lowered);
                if (!m_raised.empty())
                {
                    m_queue.insert(m_queue.end(), m_raised.begin(), m_raised.end());
                    m_raised.clear();
                    // push_back may move the passes, so the reference is not used after it. The
                    // loop fetches the top again, and stage tells a pass where to resume.
                    passes.push_back({level + step, {}});
                    continue;
                }
            }
            if (pass.stage == 1)
            {
                pass.stage = 2;
                if (!pass.lowered.empty())
                {
                    m_queue.insert(m_queue.end(), pass.lowered.begin(), pass.lowered.end());
                    pass.lowered.clear();
                    passes.push_back({level - step, {}});
                    continue;
                }
            }
            passes.pop_back();
        }
    }

    std::unique_ptr<TileMap2d> makeMap(float originY) const
    {
        const std::int32_t width = m_nMaxX - m_nMinX + 1;
        const std::int32_t height = m_nMaxY - m_nMinY + 1;
        // This is the centre of the tile at the lowest x and y, by the same formula that
        // drainQueue uses for its spheres.
        const ZEPH::Vector3 origin(m_start.x + float(m_nMinY + 2 * m_nMinX) * m_fRadius, originY,
                                   m_start.z + float(m_nMinY) * float(TileMap2d::Sqrt3) * m_fRadius);
        auto map = std::make_unique<HexTileMap>(origin, width, height, m_fRadius);
        std::uint8_t* tiles = map->getTiles();
        // Columns and rows are shifted by the minimum: with a lowest x of -2, column 0 holds tile
        // -2. A walkable tile is written as 0, any other as 1.
        for (std::int32_t y = 0; y < height; ++y)
            for (std::int32_t x = 0; x < width; ++x)
                tiles[y * width + x] = m_walkable.test(bitOf(PosT(x + m_nMinX, y + m_nMinY))) ? 0 : 1;
        return map;
    }

private:
    // The window holds every tile the flood can queue: none lies farther than the limit from the
    // start, nor the first ring nearer than one. Sized by the limit, not the largest limit, so a
    // small flood sets up kilobytes rather than a megabyte.
    std::size_t bitOf(PosT pos) const
    {
        // The start sits in the middle of the window: a limit of 3 gives a reach of 4 and a side
        // of 9, so (0, 0) becomes bit 4 + 4 * 9 = 40 of 81.
        return std::size_t(pos.x + m_nReach) + std::size_t(pos.y + m_nReach) * std::size_t(m_nWindowSide);
    }

    void drainQueue(float level, std::deque<FloodItem>& lowered)
    {
        while (!m_queue.empty())
        {
            FloodItem item = m_queue.front();
            m_queue.pop_front();
            const ZEPH::Vector3 centre(m_start.x + float(item.pos.y + 2 * item.pos.x) * m_fRadius, level + m_fRadius,
                                       m_start.z + float(item.pos.y) * float(TileMap2d::Sqrt3) * m_fRadius);
            if (m_probes.sphereTouches(centre))
            {
                // A blocked tile is kept for a higher pass only if the sphere is free a full climb
                // height above. Otherwise it is dropped for good, since its queued bit stays set.
                if (!m_probes.sphereTouches(ZEPH::Vector3(centre.x, centre.y + m_fClimbHeight, centre.z)))
                {
                    item.raised = 1;
                    m_raised.push_back(item);
                }
                continue;
            }
            // A tile that was raised skips the floor test. It therefore cannot be sent down again
            // and swing between two levels without end.
            if (item.raised == 0)
            {
                const std::optional<float> floor = m_probes.floorFraction(centre, m_fClimbHeight);
                if (!floor)
                    continue;
                // No floor within the climb height drops the tile. One that is too deep goes down
                // a step at a time: a fraction of 0.5 becomes 0.3, then 0.1, and passes.
                if (*floor > kStandingFloorFraction)
                {
                    lowered.push_back(item);
                    continue;
                }
            }
            accept(item);
        }
    }

    void accept(const FloodItem& item)
    {
        m_walkable.set(bitOf(item.pos));
        // Tiles at the limit are still marked walkable but do not spread further, which keeps
        // later positions inside the window.
        if (item.depth >= m_nLimit)
            return;
        for (int k = 0; k < 3; ++k)
        {
            // Continues in the same direction and the two beside it; adding 5 is one step back
            // among six. Direction 0 thus gives 5, 0 and 1, so a path turns by at most one
            // direction per tile.
            const int e = (item.direction + 5 + k) % TileMap2d::DirectionCount;
            const PosT next = item.pos + TileMap2d::DirectionOffsets[e];
            if (m_queued.test(bitOf(next)))
                continue;
            // Set on queueing, not on acceptance, so a tile enters the flood once however many
            // neighbours reach it. Raised and lowered tiles return to the queue without this test.
            m_queued.set(bitOf(next));
            std::uint16_t& widened = m_deepestWidening[item.direction];
            if (widened <= item.depth)
            {
                widen(next);
                widened = std::uint16_t(item.depth + 1);
            }
            m_queue.push_back({next, std::uint8_t(e), 0, std::uint16_t(item.depth + 1)});
        }
    }

    void widen(PosT pos)
    {
        if (pos.x < m_nMinX)
            m_nMinX = pos.x;
        else if (pos.x > m_nMaxX)
            m_nMaxX = pos.x;
        if (pos.y < m_nMinY)
            m_nMinY = pos.y;
        else if (pos.y > m_nMaxY)
            m_nMaxY = pos.y;
    }

    // Held by reference, so the probes must outlive the flood.
    const TileMapProbes& m_probes;
    ZEPH::Vector3 m_start;
    float m_fRadius;
    float m_fClimbHeight;
    std::uint16_t m_nLimit;
    std::int32_t m_nReach;
    std::int32_t m_nWindowSide;
    TileBits m_walkable;
    TileBits m_queued;
    std::deque<FloodItem> m_queue;
    std::vector<FloodItem> m_raised;
    std::array<std::uint16_t, TileMap2d::DirectionCount> m_deepestWidening{};
    // The bounds begin around the start and its first ring, so a flood that gets nowhere still
    // gives a map of 3 by 3 tiles.
    std::int32_t m_nMinX = -1;
    std::int32_t m_nMaxX = 1;
    std::int32_t m_nMinY = -1;
    std::int32_t m_nMaxY = 1;
};

std::unique_ptr<TileMap2d> emptyTileMap(float radius)
{
    return std::make_unique<HexTileMap>(ZEPH::Vector3(0.0f, 0.0f, 0.0f), 0, 0, radius);
}
}

// Gives null when the radius is not accepted or no floor lies below the start. A tile budget out
// of range or a start with no free spot gives a map of size 0 by 0 instead, so callers have to
// handle both.
std::unique_ptr<TileMap2d> TileMap2d::bfsBuildHexMap(PhysicsWorld& physics, const ZEPH::Vector3& start,
                                                     std::int32_t collisionGroup, float radius, float climbHeight,
                                                     std::int32_t maxSpendGrids)
{
    if (!acceptsRadius(radius))
        return nullptr;
    if (maxSpendGrids > MaxSpendGridsLimit)
    {
        ZEPH_LOG_ERROR("maxSpendGrids exceed limit");
        return emptyTileMap(radius);
    }
    if (maxSpendGrids < 1)
        return emptyTileMap(radius);
    // The range checks above come first so that the subtraction cannot go below zero: a budget of
    // 1 gives a limit of 0.
    const auto limit = static_cast<std::uint16_t>(maxSpendGrids - 1);
    const std::int32_t mask = collisionMaskOf(collisionGroup);
    const TileMapProbes probes(physics, radius, mask);
    // Each tile's probes reach the chunks its neighbours' did: a lacking one is asked for once.
    const BlockColliderSource::LackingChunksHeld lackingChunks(physics.getBlockColliderManager());
    ZEPH::Vector3 adjusted = start;
    if (!adjustStartPos(probes, adjusted, radius))
        return emptyTileMap(radius);

    HexMapFlood flood(probes, adjusted, radius, climbHeight, limit);
    const std::optional<float> floor = probes.floorFraction(adjusted, kFloorSearchLength);
    if (!floor)
        return nullptr;
    const float floorHeight = adjusted.y - *floor * kFloorSearchLength;
    // The first level lies half a step above the floor, a tenth of the climb height: with a floor
    // at 10 and a climb height of 1 it is 10.1.
    flood.run(floorHeight + 0.5f * kLevelStepShare * climbHeight);
    // The map takes its height from the caller's start, not from the lifted one.
    auto map = flood.makeMap(start.y);
    map->setCollisionMask(mask);
    return map;
}
}
