/*
 * Times the walker's own path search against a self-contained one over the same start and goal
 * pairs. Both benchmarks share one world, built on first use before their timed loops, and each
 * puts the walker on the start cell before every search. The plain search asks that world which
 * cells are free and keeps its search state in locals, so nothing found for one pair helps the
 * next. Path lengths are summed only to keep the work observable.
 */
#include "bench/logic/world/object/EntityBenchMap.h"
#include "bench/support/RatioReporter.h"
#include "logic/physics/BulletMath.h"
#include "logic/physics/CollisionTestCollectors.h"
#include "logic/physics/ColliderShapes.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/world/BlockConfig.h"
#include "logic/world/BlockConfigManager.h"
#include "logic/world/PathEntity.h"
#include "logic/world/PlayerMove.h"

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <queue>
#include <random>
#include <unordered_map>
#include <vector>

// 200 seeded block-grid searches of a walker 0.6 wide and 1.8 high on a 64 x 64 floor with
// holes and walls two blocks high, against a plain A* written here: std::priority_queue with
// lazy deletion, std::unordered_map by cell, the same squared costs, and the same cell test
// (the blocks under the footprint and the walker's shape against the physics world).
namespace
{
using QUADRON::BlockPos;

constexpr int kSearches = 200;
constexpr int kSide = EntityBench::kFloorSide;
constexpr float kRange = 200.0f;
constexpr int kBudget = 1 << 20;

// The factors are applied in 64 bits, where no 32-bit coordinate can overflow them. Negative cells
// are valid keys, since a search also looks at the neighbours of cells on the floor's edge.
struct CellHash
{
    std::size_t operator()(const BlockPos& c) const
    {
        return std::hash<std::int64_t>()((std::int64_t(c.x) * 73856093) ^ (std::int64_t(c.y) * 19349663) ^
                                         (std::int64_t(c.z) * 83492791));
    }
};

struct NavigateCase
{
    EntityBench::EntityMap world;
    EntityBench::BenchEntity* walker = nullptr;
    std::vector<std::pair<BlockPos, BlockPos>> pairs;

    NavigateCase()
    {
        std::mt19937 random(64);
        QUADRON::MapInstance& map = world.map();
        std::vector<bool> standable(kSide * kSide, true);
        for (int x = 0; x < kSide; ++x)
            for (int z = 0; z < kSide; ++z)
            {
                // Rolls 0..5 dig a hole, 6..19 raise a wall and 20..99 leave plain floor, so about
                // 80 cells in 100 can be a start or a goal.
                const auto roll = random() % 100;
                if (roll < 6)
                    map.setBlockIdSimple({x, 0, z}, 0);
                else if (roll < 20)
                {
                    map.setBlockIdSimple({x, 1, z}, 1);
                    map.setBlockIdSimple({x, 2, z}, 1);
                }
                standable[std::size_t(x * kSide + z)] = roll >= 20;
            }
        auto config = std::make_shared<QUADRON::EntityConfig>();
        config->collision = true;
        config->canSwim = false;
        config->collider = QUADRON::ColliderConfig(QUADRON::ColliderShapes::makeBox(btVector3(0.3f, 0.9f, 0.3f)),
                                                   btTransform::getIdentity());
        // The move controller class a walking entity's configuration names, registered as a game's are.
        QUADRON::PlayerMove::registerClass();
        walker = world.spawn(config, ZEPH::Vector3(0.5f, 1.9f, 0.5f));
        // The same limits as the plain search uses. Cells of a 64 x 64 floor lie at most about 89
        // apart, so the range of 200 cuts off none of them.
        walker->prop.navigatePathSearchRange = kRange;
        walker->prop.navigateMaxFinderCount = kBudget;
        // Draws again until it meets a plain floor cell. The cells are not checked for a route
        // between them, and a start may equal its goal.
        const auto anyStandable = [&] {
            for (;;)
            {
                const int x = int(random() % kSide);
                const int z = int(random() % kSide);
                if (standable[std::size_t(x * kSide + z)])
                    return BlockPos{x, 1, z};
            }
        };
        for (int i = 0; i < kSearches; ++i)
            pairs.emplace_back(anyStandable(), anyStandable());
    }

    // The box is centred on the walker's position, so half its height is added to the cell's y:
    // cell y 1 gives 1.9 and puts the feet at 1.0, the top of the floor.
    void standAt(const BlockPos& cell)
    {
        walker->setPosition(ZEPH::Vector3(float(cell.x) + 0.5f, float(cell.y) + 0.9f, float(cell.z) + 0.5f));
    }
};

NavigateCase& navigateCase()
{
    static NavigateCase made;
    return made;
}

// Blocks and objects never count; anything else the walker's shape touches does.
class ShapeContacts : public QUADRON::BooleanCollisionTest<QUADRON::ContactTestCallback>
{
public:
    // -1 sets every bit of group and mask, which leaves the choice of what counts to the two
    // overrides below.
    ShapeContacts()
    {
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = -1;
        m_closestDistanceThreshold = 0.1f;
        needsBlocks = false;
    }
    bool needsCollisionWithBlock(const BlockPos&, btBroadphaseProxy*) const override { return false; }
    bool needsCollisionWithInstance(QUADRON::Instance* instance, btBroadphaseProxy*) const override
    {
        // A collider without an instance counts as an obstacle, and so does an instance that is
        // not an Object.
        return instance == nullptr || dynamic_cast<QUADRON::Object*>(instance) == nullptr;
    }
};

// The plain search: free cells over solid ground, eight neighbours with the corner rule.
class PlainSearch
{
public:
    PlainSearch(QUADRON::MapInstance& map, QUADRON::Entity& walker)
        : m_map(map)
        , m_walker(walker)
        , m_configs(*map.getWorld()->getBlockConfigManager())
    {
    }

    // Returns the number of cells on the path, both ends included, so 1 when start equals goal. If
    // the goal is not reached, the path leads to the expanded cell nearest to it, and the result
    // is 0 when no cell beat the start. The squared estimate can exceed the real cost (10 cells
    // away in a line it is 100, while the steps cost 10), so the path found need not be the
    // shortest.
    int search(const BlockPos& start, const BlockPos& goal)
    {
        struct Node
        {
            float g = 0.0f;
            BlockPos parent;
            bool closed = false;
        };
        struct Open
        {
            float f;
            BlockPos cell;
            // Reversed, because std::priority_queue puts the largest element on top and the search
            // needs the smallest f.
            bool operator<(const Open& other) const { return f > other.f; }
        };
        std::unordered_map<BlockPos, Node, CellHash> nodes;
        // Remembers the cell test for the length of one search, since each cell is met from up to
        // eight sides and the test may run a physics query.
        std::unordered_map<BlockPos, bool, CellHash> standable;
        std::priority_queue<Open> open;
        nodes[start] = Node{0.0f, start, false};
        open.push({squared(start, goal, false), start});
        BlockPos best = start;
        int budget = 0;
        while (!open.empty() && budget < kBudget)
        {
            const Open top = open.top();
            open.pop();
            Node& current = nodes[top.cell];
            // A cell is queued again whenever a cheaper way to it is found. The first entry popped
            // closes it, and the later ones end here.
            if (current.closed)
                continue;
            if (top.cell == goal)
                return length(nodes, goal, start);
            if (squared(best, goal, true) > squared(top.cell, goal, true))
                best = top.cell;
            current.closed = true;
            const float g = current.g;
            bool straight[4] = {};
            // The four straight steps come first because the diagonals depend on them: 4 is (+1,
            // +1) and needs both 0 (+z) and 2 (+x). A wall on the +x side therefore also rules out
            // 4 and 6, and no path cuts its corner.
            const int dx[8] = {0, -1, 1, 0, 1, -1, 1, -1};
            const int dz[8] = {1, 0, 0, -1, 1, 1, -1, -1};
            for (int i = 0; i < 8; ++i)
            {
                if (i == 4 && !(straight[0] && straight[2]))
                    continue;
                if (i == 5 && !(straight[0] && straight[1]))
                    continue;
                if (i == 6 && !(straight[3] && straight[2]))
                    continue;
                if (i == 7 && !(straight[3] && straight[1]))
                    continue;
                const BlockPos next{top.cell.x + dx[i], top.cell.y, top.cell.z + dz[i]};
                auto [known, fresh] = standable.try_emplace(next, false);
                // The cell below must not be free, which is what keeps the path from crossing
                // holes.
                if (fresh)
                    known->second = cellFree(next) && !cellFree(BlockPos{next.x, next.y - 1, next.z});
                if (!known->second || std::sqrt(squared(next, start, true)) >= kRange)
                    continue;
                // Set before the cost check, so that a neighbour already closed still opens its
                // diagonals.
                if (i < 4)
                    straight[i] = true;
                // Counts usable neighbours looked at, not cells expanded. The limit is tested once
                // per expanded cell, so the count can pass it by up to seven.
                ++budget;
                const float tentative = g + squared(top.cell, next, true);
                auto [entry, made] = nodes.try_emplace(next, Node{tentative, top.cell, false});
                if (!made && (entry->second.closed || tentative >= entry->second.g))
                    continue;
                entry->second = Node{tentative, top.cell, false};
                open.push({tentative + squared(next, goal, true), next});
            }
        }
        return best == start ? 0 : length(nodes, best, start);
    }

private:
    static float squared(const BlockPos& a, const BlockPos& b, bool withY)
    {
        const float x = float(a.x - b.x);
        const float y = withY ? float(a.y - b.y) : 0.0f;
        const float z = float(a.z - b.z);
        return x * x + y * y + z * z;
    }

    template <typename Nodes>
    static int length(const Nodes& nodes, BlockPos cell, const BlockPos& start)
    {
        // Counts the last cell, then one for each parent up to the start: start, a, goal gives 3.
        // Every parent was expanded and so has a node, which at() relies on.
        int count = 1;
        for (; !(cell == start); cell = nodes.at(cell).parent)
            ++count;
        return count;
    }

    bool blockBlocks(const BlockPos& cell)
    {
        const std::uint32_t id = m_map.getBlockId(cell);
        return id != 0 && m_configs.getConfig(std::int32_t(id), false)->collidableWithObj;
    }

    bool cellFree(const BlockPos& cell)
    {
        // The walker is 1.8 high and reaches into the cell above. Testing both blocks first spares
        // the physics query for cells that blocks already close.
        if (blockBlocks(cell) || blockBlocks(BlockPos{cell.x, cell.y + 1, cell.z}))
            return false;
        btCollisionObject* collider = m_walker.getCollisionObject();
        // A copy, so the test never moves the walker's real collider.
        btTransform placed = collider->getWorldTransform();
        const ZEPH::Vector3& at = m_walker.getPosition();
        placed.getOrigin() += btVector3(float(cell.x) - at.x, float(cell.y) - at.y + 0.9f + 0.04f, float(cell.z) - at.z);
        ShapeContacts contacts;
        m_map.getPhysicsWorld().contactTestShape(collider->getCollisionShape(), placed, contacts);
        return !contacts.hit;
    }

    QUADRON::MapInstance& m_map;
    QUADRON::Entity& m_walker;
    QUADRON::BlockConfigManager& m_configs;
};

void searchOurs(benchmark::State& state)
{
    NavigateCase& c = navigateCase();
    std::int64_t points = 0;
    for (auto _ : state)
        for (const auto& [start, goal] : c.pairs)
        {
            // The search is given only a goal and starts from where the walker stands. The plain
            // benchmark makes the same move, so both pay for it.
            c.standAt(start);
            c.walker->generateNavigateToPos(ZEPH::Vector3(float(goal.x) + 0.5f, 1.5f, float(goal.z) + 0.5f));
            points += c.walker->getCurrentPathLength();
            benchmark::DoNotOptimize(points);
        }
}

void searchPlain(benchmark::State& state)
{
    NavigateCase& c = navigateCase();
    PlainSearch plain(c.world.map(), *c.walker);
    std::int64_t points = 0;
    for (auto _ : state)
        for (const auto& [start, goal] : c.pairs)
        {
            c.standAt(start);
            points += plain.search(start, goal);
            benchmark::DoNotOptimize(points);
        }
}
}

BENCHMARK(searchPlain)->Name("Navigate200/plain")->Unit(benchmark::kMillisecond);
BENCHMARK(searchOurs)->Name("Navigate200/ours")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Block-grid path search / plain A* (target: at most 1.2x)", "ours", "plain");
    return Bench::runBenchmarks(argc, argv, reporter);
}
