/*
 * Checks the order of work on an actor prepared by a running stream thread: an overlay colour set
 * while an attach is still pending must land on the newly attached part. The test pumps responses
 * through respondUntil until the awaited state is reached.
 */
#include "tests/engine/actor/ActorAttachmentTestSupport.h"

#include <gtest/gtest.h>

namespace ZEPH
{
TEST(ActorAppearanceThreads, AnOverlaySetRightAfterAnAttachIsAppliedAfterIt)
{
    DressWorld world;
    RunningStreamThread stream;
    ActorObject* actor = world.dressed(false);
    ASSERT_TRUE(stream.respondUntil([&] { return actor->IsActorPrepared(); }));
    actor->AttachSlave("hair", "hair_02", 0);
    const Color red(1.0f, 0.0f, 0.0f, 1.0f);
    actor->SetOverlayColor("hair.hair_02", red);
    ASSERT_TRUE(stream.respondUntil([&] { return actor->IsActorPrepared() && actor->m_threadEvents.empty(); }));
    const ActorObject::Body_Part_Info* hair = actor->FindBodyPart("hair");
    ASSERT_NE(hair, nullptr);
    ASSERT_EQ(hair->templatePart->SlaveName, "hair_02");
    EXPECT_EQ(hair->skins[0].entity->getOverlayColor(), Vector4(1.0f, 0.0f, 0.0f, 1.0f));
    bool destroyed = false;
    // Destruction finishes through the stream thread too, so the test waits for this callback
    // while flag and thread still live.
    actor->m_destroyCallback = [&] { destroyed = true; };
    ActorWorld::destroyActor(actor);
    EXPECT_TRUE(stream.respondUntil([&] { return destroyed; }));
}
}
