/*
 * Notes instances one after another on a QUADRON::ParentlessInstanceBound with a limit of two and
 * checks how many are dropped and which remain. The fixture class shares that type's name, so the
 * tests write the type with its namespace. Instances made by parentless have their ids in orphans,
 * where the base TearDown looks them up and destroys those still there.
 */
#include "client/network/ParentlessInstanceBound.h"

#include "tests/client/network/WorldPacketHandlersSupport.h"

#include <vector>

namespace ClientNetworkTest
{
namespace
{
using QUADRON::Instance;

class ParentlessInstanceBound : public WorldPacketFixture
{
protected:
    Instance* parentless(std::int64_t id)
    {
        Instance* folder = Instance::createInstance("Folder");
        folder->setInstanceID(id);
        orphans.push_back(id);
        return folder;
    }

    // An instance marked as removed may still be found by its id, so both conditions count.
    static bool waits(std::int64_t id)
    {
        const Instance* instance = Instance::getByInstanceId(id);
        return instance != nullptr && !instance->getRemoved();
    }
};

TEST_F(ParentlessInstanceBound, TheOldestWaitingAreDroppedPastTheLimit)
{
    QUADRON::ParentlessInstanceBound bound(2);
    const std::size_t logged = LogCapture::countContaining("instances without a parent");
    std::vector<std::size_t> dropped;
    for (const std::int64_t id : {90, 91, 92, 93})
        dropped.push_back(bound.note(*parentless(id)));
    // The third note drops nothing though three wait; the fourth drops the two oldest, 90 and 91,
    // which leaves the limit of two.
    EXPECT_EQ(dropped, (std::vector<std::size_t>{0, 0, 0, 2}));
    EXPECT_FALSE(waits(90));
    EXPECT_FALSE(waits(91));
    EXPECT_TRUE(waits(92));
    EXPECT_TRUE(waits(93));
    EXPECT_EQ(LogCapture::countContaining("instances without a parent"), logged + 1);
    quadron->world->getSceneManager()->processRemoveList();
}

TEST_F(ParentlessInstanceBound, WhatFoundAParentWentOrIsNoTreeNodeIsCountedNeitherIsOneTwice)
{
    QUADRON::ParentlessInstanceBound bound(2);
    Instance* waiting = parentless(94);
    Instance* adopted = parentless(95);
    Instance* deleted = parentless(96);
    EXPECT_EQ(bound.note(*waiting) + bound.note(*adopted) + bound.note(*deleted), 0u);
    adopted->setParent(root);
    deleted->destroy();
    quadron->world->getSceneManager()->processRemoveList();
    // The main player is outside the tree, as is every map object, and goes only with its world;
    // a scene's root goes with its scene.
    EXPECT_EQ(bound.note(*player), 0u) << "94 alone waits";
    EXPECT_EQ(bound.note(*root) + bound.note(*parentless(97)), 0u);
    // Noted again, as a record that creates it and one that moves it out of the tree would.
    EXPECT_EQ(bound.note(*waiting), 0u) << "94 and 97 wait";
    // Three instances wait against a limit of two, so one goes: 94, the first noted. Counting the
    // repeated notes of 94 and 97 would make five.
    EXPECT_EQ(bound.note(*parentless(98)) + bound.note(*Instance::getByInstanceId(97)), 1u) << "94, 97 and 98 wait";
    EXPECT_FALSE(waits(94));
    EXPECT_TRUE(waits(97));
    EXPECT_TRUE(waits(98));
    EXPECT_EQ(adopted->getParent(), root);
    EXPECT_FALSE(player->getRemoved());
    EXPECT_FALSE(root->getRemoved());
    quadron->world->getSceneManager()->processRemoveList();
}
}
}
