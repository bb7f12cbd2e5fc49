#include "tests/engine/actor/ActorMergeBodyTestSupport.h"

#include "engine/actor/MergeActorAllBodyEvent.h"
#include "engine/actor/MergedBodySkin.h"
#include "engine/thread/StreamThread.h"

#include <gtest/gtest.h>

using namespace ZEPH;

TEST(MergedBodyThreads, TheStreamThreadBuildsTheMergeAndTheNewestRequestWins)
{
    MergeWorld world;
    RunningStreamThread stream;
    ActorObject* actor = world.dressed("dressed.actor");
    actor->MergeAllBody();
    MergeActorAllBodyEvent* older = actor->m_pPendingAllBodyEvent.load();
    ASSERT_NE(older, nullptr);
    actor->MergeAllBody();
    MergeActorAllBodyEvent* newest = actor->m_pPendingAllBodyEvent.load();
    EXPECT_NE(newest, older);
    ASSERT_TRUE(stream.respondUntil([&] { return actor->m_pPendingAllBodyEvent.load() == nullptr; }));
    ASSERT_NE(actor->m_pMergedSkinEntity, nullptr);
    ASSERT_NE(actor->m_pMergedSkin, nullptr);
    EXPECT_EQ(actor->m_pMergedSkin->pieces.size(), 3u);
    ASSERT_TRUE(stream.respondUntil([&] { return stream.thread().GetUnfinishedRequestCount() == 0; }));
    stream.respondOnce();
    ActorWorld::destroyActor(actor);
}

// The worker step reaches the actor through the request's locked pointer only, which the
// actor's destruction clears: the merge ends without it and gives its references back.
TEST(MergedBodyThreads, AnActorDestroyedWhileItsMergeRunsIsNeverReached)
{
    MergeWorld world;
    RunningStreamThread stream;
    for (int round = 0; round < 20; ++round)
    {
        ActorObject* actor = world.dressed("dressed.actor");
        SkinnedMesh* skin = partOf(*actor, "body").skins[0].mesh;
        skin->addRef();
        const std::int32_t held = skin->getRefCount();
        actor->MergeAllBody();
        EXPECT_EQ(skin->getRefCount(), held + 1);
        ActorWorld::destroyActor(actor);
        // The actor's own reference and the request's go back, whichever ends first.
        EXPECT_TRUE(stream.respondUntil([&] { return skin->getRefCount() == held - 1; })) << "round " << round;
        MeshManager::Instance()->releaseResource(skin, false);
    }
}
