#include "logic/physics/BlockProxyAwareOverlappingPairs.h"
#include "logic/physics/BroadphaseCollisionDetector.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{
// Everything a move can change in a Bullet broadphase, in the order it holds it.
struct BroadphaseState
{
    std::vector<int> pairIds;
    std::vector<btScalar> treeNodes;
    std::vector<int> stages;
    unsigned updatesCalled = 0;
    unsigned updatesDone = 0;
    int newPairs = 0;
    bool needsCleanup = false;

    bool operator==(const BroadphaseState&) const = default;
};

void appendTree(const btDbvtNode* node, std::vector<btScalar>& out)
{
    if (node == nullptr)
        return;
    for (int axis = 0; axis < 3; ++axis)
    {
        out.push_back(node->volume.Mins()[axis]);
        out.push_back(node->volume.Maxs()[axis]);
    }
    if (node->isleaf())
    {
        out.push_back(btScalar(static_cast<const btBroadphaseProxy*>(node->data)->m_uniqueId));
        return;
    }
    appendTree(node->childs[0], out);
    appendTree(node->childs[1], out);
}

BroadphaseState stateOf(btDbvtBroadphase& broadphase, const std::vector<btBroadphaseProxy*>& proxies)
{
    BroadphaseState state;
    const btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i)
    {
        state.pairIds.push_back(pairs[i].m_pProxy0->m_uniqueId);
        state.pairIds.push_back(pairs[i].m_pProxy1->m_uniqueId);
    }
    appendTree(broadphase.m_sets[0].m_root, state.treeNodes);
    state.treeNodes.push_back(-1.0f);
    appendTree(broadphase.m_sets[1].m_root, state.treeNodes);
    for (const btBroadphaseProxy* proxy : proxies)
        state.stages.push_back(static_cast<const btDbvtProxy*>(proxy)->stage);
    state.updatesCalled = broadphase.m_updates_call;
    state.updatesDone = broadphase.m_updates_done;
    state.newPairs = broadphase.m_newpairs;
    state.needsCleanup = broadphase.m_needcleanup;
    return state;
}

btOverlappingPairCache* makePairCache()
{
    return new (btAlignedAlloc(sizeof(QUADRON::BlockProxyAwareOverlappingPairs), 16))
        QUADRON::BlockProxyAwareOverlappingPairs();
}

// Our broadphase beside a stock Bullet one of the same pair cache, given the same proxies and
// moves.
struct TwinBroadphases
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    QUADRON::BroadphaseCollisionDetector ours{nullptr};
    btDbvtBroadphase stock{makePairCache()};
    std::vector<btBroadphaseProxy*> ourProxies;
    std::vector<btBroadphaseProxy*> stockProxies;

    TwinBroadphases(btScalar prediction, bool deferred)
    {
        stock.m_releasepaircache = true;
        for (btDbvtBroadphase* broadphase : {static_cast<btDbvtBroadphase*>(&ours), &stock})
        {
            broadphase->setVelocityPrediction(prediction);
            broadphase->m_deferedcollide = deferred;
        }
    }
    ~TwinBroadphases()
    {
        for (std::size_t i = 0; i < ourProxies.size(); ++i)
        {
            ours.destroyProxy(ourProxies[i], &dispatcher);
            stock.destroyProxy(stockProxies[i], &dispatcher);
        }
    }
    void add(const btVector3& low, const btVector3& high)
    {
        ourProxies.push_back(ours.createProxy(low, high, BOX_SHAPE_PROXYTYPE, nullptr, 1, -1, &dispatcher));
        stockProxies.push_back(stock.createProxy(low, high, BOX_SHAPE_PROXYTYPE, nullptr, 1, -1, &dispatcher));
    }
    void move(std::size_t i, const btVector3& low, const btVector3& high)
    {
        ours.setAabb(ourProxies[i], low, high, &dispatcher);
        stock.setAabb(stockProxies[i], low, high, &dispatcher);
    }
    // Stock Bullet's collide on both: a full round of stages sends the proxies that stood still
    // meanwhile over to the fixed set.
    void collideRound()
    {
        for (int stage = 0; stage < btDbvtBroadphase::STAGECOUNT; ++stage)
        {
            ours.btDbvtBroadphase::collide(&dispatcher);
            stock.collide(&dispatcher);
        }
    }
    bool standsFixed(std::size_t i) const
    {
        return static_cast<const btDbvtProxy*>(ourProxies[i])->stage == btDbvtBroadphase::STAGECOUNT;
    }
    void expectSame() { EXPECT_EQ(stateOf(ours, ourProxies), stateOf(stock, stockProxies)); }
};

int depthOf(const btDbvtNode* node)
{
    return node == nullptr || node->isleaf() ? 0 : 1 + std::max(depthOf(node->childs[0]), depthOf(node->childs[1]));
}
}

// Our broadphase moves its tree proxies with its own overlap walk; a stock Bullet broadphase
// given the same moves must end in the same trees, stages and pairs, pair for pair in the same
// order. The moves mix nudges inside a leaf's margin, steps that leave it, jumps across the
// field and rests that send proxies over to the fixed set.
TEST(BroadphaseCollisionDetector, MovesProxiesAsStockBulletDoes)
{
    struct Case
    {
        const char* name;
        btScalar prediction;
        bool deferred;
    };
    const Case cases[] = {{"no prediction", 0.0f, false}, {"with prediction", 0.5f, false}, {"deferred", 0.0f, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TwinBroadphases twins(c.prediction, c.deferred);
        constexpr int kProxies = 40;
        constexpr btScalar kField = 12.0f;
        std::mt19937 random(7);
        std::uniform_real_distribution<btScalar> place(0.0f, kField);
        std::uniform_real_distribution<btScalar> size(0.2f, 1.5f);
        std::uniform_real_distribution<btScalar> nudge(-0.04f, 0.04f);
        std::uniform_real_distribution<btScalar> step(-0.8f, 0.8f);
        std::vector<btVector3> lows;
        std::vector<btVector3> extents;
        for (int i = 0; i < kProxies; ++i)
        {
            lows.emplace_back(place(random), place(random), place(random));
            extents.emplace_back(size(random), size(random), size(random));
            twins.add(lows.back(), lows.back() + extents.back());
        }
        twins.expectSame();

        int movedFromFixedSet = 0;
        for (int round = 0; round < 60; ++round)
        {
            SCOPED_TRACE(round);
            if (round % 7 == 6)
                twins.collideRound();
            for (int i = 0; i < kProxies; ++i)
            {
                // A quarter of the proxies rests through the first half.
                if (i % 4 == 0 && round < 30)
                    continue;
                switch ((round + i) % 5)
                {
                case 0:
                    continue;
                case 1:
                    lows[i] += btVector3(nudge(random), nudge(random), nudge(random));
                    break;
                case 4:
                    lows[i] = btVector3(place(random), place(random), place(random));
                    break;
                default:
                    lows[i] += btVector3(step(random), step(random), step(random));
                    break;
                }
                movedFromFixedSet += twins.standsFixed(i) ? 1 : 0;
                twins.move(i, lows[i], lows[i] + extents[i]);
            }
            twins.expectSame();
        }
        // The moves reached every path: pairs formed, some moves stayed inside their leaf, and
        // proxies stood in the fixed set when they moved again.
        EXPECT_GT(twins.ours.getOverlappingPairCache()->getNumOverlappingPairs(), 0);
        EXPECT_LT(twins.ours.m_updates_done, twins.ours.m_updates_call);
        EXPECT_GT(movedFromFixedSet, 0);
    }
}

// Boxes at doubling distances make each new leaf go to the far end of a chain, a tree deeper
// than the walk's first stack; a box over all of them then meets every leaf down it.
TEST(BroadphaseCollisionDetector, PairsAcrossATreeDeeperThanItsFirstStack)
{
    TwinBroadphases twins(0.0f, false);
    constexpr int kProxies = 90;
    for (int i = 0; i < kProxies; ++i)
    {
        const btVector3 low(std::ldexp(1.0f, i), 0.0f, 0.0f);
        twins.add(low, low + btVector3(1.0f, 1.0f, 1.0f));
    }
    ASSERT_GT(depthOf(twins.ours.m_sets[0].m_root), 70);
    twins.move(0, btVector3(0.0f, 0.0f, 0.0f), btVector3(std::ldexp(1.0f, kProxies + 1), 1.0f, 1.0f));
    twins.expectSame();
    EXPECT_EQ(twins.ours.getOverlappingPairCache()->getNumOverlappingPairs(), kProxies - 1);
}
