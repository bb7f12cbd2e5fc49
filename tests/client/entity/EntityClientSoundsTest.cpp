/*
 * Checks that an entity's sounds follow the entity itself: a loop it started ends when it is
 * destroyed, and positional playback depends on whether it has a position. The fixture puts a
 * world on top of the audio engine fixture, and the engine has to outlive that world.
 */
#include "client/entity/EntityClient.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/World.h"
#include "tests/client/audio/AudioEngineFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class EntitySounds : public AudioEngineFixture
{
protected:
    void SetUp() override
    {
        AudioEngineFixture::SetUp();
        write("tone.wav", AudioSignals::wavTone(4 * 48000, 2, 300.0));
        world = std::make_unique<QUADRON::World>();
        // Empty Lua functions under these two names let a call to either from the world's script
        // state succeed and do nothing.
        ASSERT_EQ(luaL_dostring(world->getLuaState(), "function scene_event() end function mark_remove_instance() end"),
                  LUA_OK);
    }
    void TearDown() override
    {
        // The world goes first, so entities destroyed with it still find a running engine.
        // Resetting a pointer the test already emptied does nothing.
        world.reset();
        AudioEngineFixture::TearDown();
    }

    std::unique_ptr<QUADRON::World> world;
};

TEST_F(EntitySounds, AnEntityThatGoesStopsTheLoopingSoundsItPlays)
{
    auto* entity = new QUADRON::EntityClient(std::make_shared<QUADRON::EntityConfig>(), world.get(), 1);
    const std::uint32_t id = entity->m_sounds.play2D("tone.wav", true);
    ASSERT_NE(id, 0u);
    settle();
    // Without this check, the wait below would also pass for a sound that never started.
    ASSERT_TRUE(engine->isPlaying(id));

    // Removal queues the deletion; the world's end carries it out.
    world->removeObject(entity);
    world.reset();
    EXPECT_TRUE(waitFor([&] {
        drain();
        return !engine->isPlaying(id);
    }));
}

TEST_F(EntitySounds, TheLocalPlayerPlaysWithoutPositionAndOthersOnlyAtASetOne)
{
    auto config = std::make_shared<QUADRON::EntityConfig>();
    auto* player = new QUADRON::EntityClientMainPlayer(config, world.get(), 1);
    auto* other = new QUADRON::EntityClient(config, world.get(), 2);
    // The node itself at no position: the object's own setter would park it instead.
    player->QUADRON::MovableNode::setPosition(ZEPH::Vector3::INVALID);
    other->QUADRON::MovableNode::setPosition(ZEPH::Vector3::INVALID);
    EXPECT_NE(player->play3dSound("tone.wav", false), 0);
    EXPECT_EQ(other->play3dSound("tone.wav", false), 0);
    other->setPosition(ZEPH::Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_NE(other->play3dSound("tone.wav", false), 0);
    world->removeObject(player);
    world->removeObject(other);
}
}
