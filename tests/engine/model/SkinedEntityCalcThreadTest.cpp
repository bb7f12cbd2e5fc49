/*
 * Checks how CPU skinning is handed to the calc thread through an event that an entity sets up
 * once and reuses over the frames. Between rounds the main thread changes the pose and asks for an
 * update, startRound lets the thread work through its events, and after waitForRound the skinned
 * vertices can be read. The x of a single vertex tells whether a round skinned it, and the event
 * count tells what the thread still holds.
 */
#include "tests/engine/model/SkinedEntityTestSupport.h"

#include "engine/model/SkinedEntity.h"
#include "engine/model/SkinedEvent.h"

#include "tests/support/CalcRounds.h"

#include <gtest/gtest.h>

namespace ZEPH
{
namespace
{
using namespace SkinedEntityTestSupport;

// One vertex at x = 1 with full weight on bone 0. Moving that bone by 2 along x must give 1 + 2 =
// 3, so each pose can be recognised by its result.
struct SkinnedThing
{
    explicit SkinnedThing(Skeleton* skeleton, PoseBlender& blender, CalcThread& calc)
        : mesh(makeSkin({SkinVertex{{1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0}}}, {0}))
    {
        entity = std::make_unique<SkinedEntity>();
        entity->setCpuSkinning(true);
        entity->setSkeleton(skeleton);
        entity->setSkinMeshes(mesh.get(), nullptr, nullptr);
        entity->setAnimBlender(&blender);
        entity->setCalcThread(&calc);
        entity->createCpuSkinBuffers();
    }
    float firstX() const
    {
        // The position comes first in a skinned vertex, so the first four bytes are its x.
        float x;
        std::memcpy(&x, entity->getCpuVertices(0)->data(), 4);
        return x;
    }

    // Declared before the entity, so the entity, which holds a plain pointer to the mesh, is
    // destroyed first.
    std::unique_ptr<SkinnedMesh> mesh;
    std::unique_ptr<SkinedEntity> entity;
};
}

TEST(SkinedEntityCalcThread, TheEventIsHandedOverOnceAndSkinsInTheRound)
{
    auto skeleton = makeSkeleton(1);
    PoseBlender blender(skeleton.get());
    blender.pose(0, glm::quat(1, 0, 0, 0), {2, 0, 0});
    CalcRounds frames;
    SkinnedThing thing(skeleton.get(), blender, frames.calc());

    thing.entity->stopAsyncSkinning();
    EXPECT_EQ(thing.entity->getSkinningEvent(), nullptr) << "nothing to stop";

    frames.waitForRound();
    thing.entity->updateSkinFrameAsync(false);
    // A second request before the round must not add a second event; the count below stays at 1.
    thing.entity->updateSkinFrameAsync(false);
    ASSERT_NE(thing.entity->getSkinningEvent(), nullptr);
    EXPECT_EQ(thing.entity->getSkinningEvent()->isActive(), 1);
    EXPECT_EQ(frames.calc().GetEventCount(), 1);
    EXPECT_EQ(thing.firstX(), 1.0f) << "nothing is skinned on the main thread";
    frames.startRound();
    frames.waitForRound();
    EXPECT_EQ(thing.firstX(), 3.0f);

    // The event stays for the next frames until it is stopped.
    blender.pose(0, glm::quat(1, 0, 0, 0), {5, 0, 0});
    thing.entity->updateSkinFrameAsync(false);
    frames.startRound();
    frames.waitForRound();
    EXPECT_EQ(thing.firstX(), 6.0f);
    EXPECT_EQ(frames.calc().GetEventCount(), 1);

    thing.entity->stopAsyncSkinning();
    EXPECT_EQ(thing.entity->getSkinningEvent(), nullptr);
    // Were the event still run, x would become 1 + 9 = 10. It stays at 1 + 5 = 6, and the round
    // gives the thread the chance to drop the event.
    blender.pose(0, glm::quat(1, 0, 0, 0), {9, 0, 0});
    frames.startRound();
    frames.waitForRound();
    EXPECT_EQ(frames.calc().GetEventCount(), 0) << "the detached event is deleted";
    EXPECT_EQ(thing.firstX(), 6.0f);
}

TEST(SkinedEntityCalcThread, DestroyingAnEntityWhoseEventIsInTheSetIsClean)
{
    auto skeleton = makeSkeleton(1);
    PoseBlender blender(skeleton.get());
    CalcRounds frames;
    auto destroyed = std::make_unique<SkinnedThing>(skeleton.get(), blender, frames.calc());
    auto kept = std::make_unique<SkinnedThing>(skeleton.get(), blender, frames.calc());
    frames.waitForRound();
    destroyed->entity->updateSkinFrameAsync(false);
    kept->entity->updateSkinFrameAsync(false);
    EXPECT_EQ(frames.calc().GetEventCount(), 2);
    frames.startRound();
    frames.waitForRound();

    // Destroyed between rounds while its event is still in the set. The next round drops that
    // event and leaves the other one, so the count goes from 2 to 1.
    destroyed.reset();
    frames.startRound();
    frames.waitForRound();
    EXPECT_EQ(frames.calc().GetEventCount(), 1);

    // The calc thread shutting down first deletes the event it holds; the entity lets go.
    frames.calc().Shutdown();
    EXPECT_EQ(frames.calc().GetEventCount(), 0);
    EXPECT_EQ(kept->entity->getSkinningEvent(), nullptr);
    kept.reset();
}
}
