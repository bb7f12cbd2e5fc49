/*
 * Draws entities through the entity renderer and checks what reaches their actors: light,
 * position, hiding, skills and head turns. The fixture places entities in a chunk map that
 * supplies the light, records skill calls through the actor system and collects action events in a
 * Lua table, so a test can compare both records as plain strings. Both records grow until
 * clearRecords empties them, which tests do before the step they want to see alone. Some tests
 * depend on the order of their draws, because the renderer keeps state between frames.
 */
#include "client/entity/bindings/EntityRenderScriptClass.h"
#include "tests/client/chunk/ChunkTestMap.h"
#include "tests/client/entity/EntityClientTestSupport.h"
#include "tests/engine/log/MessageRecorder.h"
#include "tests/logic/bindings/support/InstanceWriterSupport.h"
#include "logic/instance/InstanceReference.h"
#include "logic/nodes/Folder.h"
#include "tests/support/LuaEval.h"

#include <functional>
#include <string>
#include <vector>

namespace EntityClientTest
{
namespace
{
using QUADRON::ChunkClient;

// Compares with a small tolerance, as the light values are sums and quotients of floats.
void expectColour(const ZEPH::Color& actual, const ZEPH::Color& expected)
{
    EXPECT_NEAR(actual.r, expected.r, 1e-5f);
    EXPECT_NEAR(actual.g, expected.g, 1e-5f);
    EXPECT_NEAR(actual.b, expected.b, 1e-5f);
    EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

class EntityRenders : public EntityWorldFixture
{
protected:
    void SetUp() override
    {
        // Registers the renderer's script class before the base setup makes the world, so that it
        // is known by the time tests use it from Lua.
        QUADRON::registerEntityRenderScriptClass();
        EntityWorldFixture::SetUp();
        // The host hands this map to the code under test; entities join the same one in make.
        host.map = &map;
        // Every event of the entities, as "name previous new".
        ASSERT_EQ(luaL_dostring(world->getLuaState(), R"(
            events = {}
            function entity_event(entity, name, previous, new)
                events[#events + 1] = name .. " " .. tostring(previous) .. " " .. tostring(new)
            end
        )"),
                  LUA_OK);
    }

    void TearDown() override
    {
        // The maps are members and outlive this call, yet the entities end in the base teardown,
        // so they leave their map first.
        for (QUADRON::Object* object : made)
            object->setMapID(0);
        EntityWorldFixture::TearDown();
    }

    // Entities are made in the lit map, where the renderers find them within sight.
    template <typename T = QUADRON::EntityClient>
    T* make(std::shared_ptr<QUADRON::EntityConfig> config = configOf("knight.actor"))
    {
        T* entity = EntityWorldFixture::make<T>(std::move(config));
        map.joinObject(entity);
        return entity;
    }

    // Joins the events with ";" in the order they were raised; no events give an empty string.
    std::string events() { return TestSupport::evalLua(world->getLuaState(), "table.concat(events, ';')"); }
    void clearRecords()
    {
        // Empties both records together, so that plays() and events() speak of the same stretch of
        // drawing.
        actors->plays.clear();
        ASSERT_EQ(luaL_dostring(world->getLuaState(), "events = {}"), LUA_OK);
    }
    // Joins the recorded calls with ";" in call order, so one comparison checks the calls, their
    // arguments and their order.
    std::string plays() const
    {
        std::string all;
        for (const std::string& play : actors->plays)
            all += (all.empty() ? "" : ";") + play;
        return all;
    }

    // The entity's actor placed and lit at the position.
    ZEPH::ActorObject& placeAt(QUADRON::EntityClient& entity, const ZEPH::Vector3& position)
    {
        entity.setPosition(position);
        // Moving the entity alone does not move its actor: this call carries the position over and
        // sets the light. The returned reference is good for as long as the entity keeps this
        // actor, and tests read it again after later placements.
        render->changeActorPosition(entity, 0.0f, false);
        return *entity.m_actor;
    }

    // The other map outlives the chunks of it that the first one keeps.
    ChunkClientTest::ChunkTestMap other;
    ChunkClientTest::ChunkTestMap map;
};

// Walks one actor through lit, missing and out-of-range places and then through the two switches
// that turn voxel light off. An alpha of 2 in the voxel colour goes with light read from a chunk,
// 1 with the neutral light.
TEST_F(EntityRenders, ActorsAreLitFromTheVoxelLightOfTheirCellAndTheTwoAbove)
{
    QUADRON::EntityClient* entity = make();
    ASSERT_NE(entity->m_actor, nullptr);
    // Asks for the chunk first, so that the cell at (1, 10, 1) has one to be lit from.
    map.chunk(0, 0);
    ZEPH::ActorObject& actor = placeAt(*entity, {1.5f, 10.2f, 1.5f});
    expectColour(actor.GetVoxelLightColor(), {1.1f, 1.1f, 1.1f, 2.0f});
    expectColour(actor.GetBlockLightColor(), {0.0f, 0.0f, 0.0f, 1.0f});

    // Block light three cells up still counts.
    map.chunk(0, 0).setLight(ChunkClient::LightR, QUADRON::packBlockPos(1, 13, 1), 15);
    placeAt(*entity, {1.5f, 10.2f, 1.5f});
    // Block light 15 is full strength and reads as 1.0 in the block colour. It is added to the
    // voxel colour too: red goes from 1.1 to 2.1, green and blue stay.
    expectColour(actor.GetVoxelLightColor(), {2.1f, 1.1f, 1.1f, 2.0f});
    expectColour(actor.GetBlockLightColor(), {1.0f, 0.0f, 0.0f, 1.0f});

    // No chunk there: the neutral light.
    placeAt(*entity, {100.0f, 10.0f, 100.0f});
    expectColour(actor.GetVoxelLightColor(), {1.0f, 1.0f, 1.0f, 1.0f});
    expectColour(actor.GetBlockLightColor(), {0.0f, 0.0f, 0.0f, 1.0f});

    // Far past the int range, as a script's setPosition may place it: no chunk there either, and
    // far above or below the world, as just outside its heights.
    placeAt(*entity, {1e30f, 10.0f, -1e30f});
    expectColour(actor.GetVoxelLightColor(), {1.0f, 1.0f, 1.0f, 1.0f});
    expectColour(actor.GetBlockLightColor(), {0.0f, 0.0f, 0.0f, 1.0f});
    for (const float height : {300.0f, -300.0f})
    {
        SCOPED_TRACE(height);
        placeAt(*entity, {1.5f, height, 1.5f});
        const ZEPH::Color outside = actor.GetVoxelLightColor();
        // 300 times 1e7 is 3e9, beyond a 32-bit int. The height has to be limited before it
        // becomes a cell number for the result to match that of plain 300 or -300.
        placeAt(*entity, {1.5f, height * 1e7f, 1.5f});
        expectColour(actor.GetVoxelLightColor(), outside);
        expectColour(actor.GetBlockLightColor(), {0.0f, 0.0f, 0.0f, 1.0f});
    }

    map.maxLightMode = true;
    placeAt(*entity, {1.5f, 10.2f, 1.5f});
    // The red light set above is still in the chunk, so a neutral colour shows that this mode
    // passes over the stored light.
    expectColour(actor.GetVoxelLightColor(), {1.0f, 1.0f, 1.0f, 1.0f});
    map.maxLightMode = false;
    host.voxelLight = false;
    placeAt(*entity, {1.5f, 10.2f, 1.5f});
    expectColour(actor.GetVoxelLightColor(), {1.0f, 1.0f, 1.0f, 1.0f});
    // With voxel light switched off the block light goes as well, though its cell still holds red.
    expectColour(actor.GetBlockLightColor(), {0.0f, 0.0f, 0.0f, 1.0f});
}

// Puts a chunk that belongs to one map into the cache of another and expects the lighting to
// refuse it, log it and fall back to the neutral light.
TEST_F(EntityRenders, AChunkOfAnotherMapIsLoggedAndLightsNothing)
{
    ZEPH::MessageRecorder recorder;
    // The full red light would show at once if the foreign chunk were used. The entity at 32.5 is
    // in chunk 2 and in its first cell, hence the local position (0, 5, 0).
    other.chunk(2, 2).setLight(ChunkClient::LightR, QUADRON::packBlockPos(0, 5, 0), 15);
    map.getChunkCache().add(other.getChunkHolder({2, 2}));
    QUADRON::EntityClient* entity = make();
    ZEPH::ActorObject& actor = placeAt(*entity, {32.5f, 5.0f, 32.5f});
    expectColour(actor.GetVoxelLightColor(), {1.0f, 1.0f, 1.0f, 1.0f});
    expectColour(actor.GetBlockLightColor(), {0.0f, 0.0f, 0.0f, 1.0f});
    std::vector<std::string> logged;
    for (const Platform::LogMessage& message : recorder.messages())
        if (message.text.find("[InvalidChunk]") != std::string::npos)
            logged.push_back(message.text);
    // One placement gives three of these messages, so the count is not one for each chunk. The
    // check stops the test, as the next line reads the first entry.
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_NE(logged[0].find(", type:true, map:false"), std::string::npos) << logged[0];
}

// A riding entity's actor takes its position from a queue of earlier ones instead of the newest.
TEST_F(EntityRenders, ARiderIsDrawnAsManyFramesBehindAsItsQueueHolds)
{
    QUADRON::EntityClient* entity = make();
    entity->rideOnId = 7;
    entity->m_rideOnRenderPosQueueSize = 3;
    std::vector<ZEPH::Vector3> path;
    for (int frame = 0; frame < 7; ++frame)
    {
        path.emplace_back(static_cast<float>(frame), 64.0f, 0.0f);
        const ZEPH::ActorObject& actor = placeAt(*entity, path.back());
        SCOPED_TRACE(frame);
        // With a queue of 3, frame 5 is drawn at the position of frame 2. The first frames have
        // nothing that old and stay at position 0.
        expectVectorNear(actor.getPosition(), path[static_cast<std::size_t>(std::max(frame - 3, 0))]);
    }
}

// A frozen entity may still move its actor for a set number of draws, here 2, after which the
// position holds but the light goes on being updated.
TEST_F(EntityRenders, AFrozenEntityStopsAtItsRenderCountYetStaysLitAndLeavesTheTickedObjects)
{
    auto config = configOf("knight.actor");
    config->staticEntityMaxRenderCount = 2;
    QUADRON::EntityClient* entity = make(config);
    // Makes the entity one of the ticked objects, so that its leaving on freezing and its return
    // on thawing can be seen.
    world->addToFirstObjectSet(entity);
    map.chunk(0, 0);
    ZEPH::ActorObject& actor = placeAt(*entity, {1.0f, 64.0f, 1.0f});
    entity->m_freezeValue = 1.0f;
    // The first of the two frozen draws. The draw itself marks the actor frozen and takes the
    // entity out of the ticked objects.
    placeAt(*entity, {2.0f, 64.0f, 1.0f});
    EXPECT_TRUE(actor.m_bFrozen);
    EXPECT_EQ(world->getTickObjects().count(entity), 0u);
    placeAt(*entity, {3.0f, 64.0f, 1.0f});
    // Set after the second frozen draw and at the cell where the actor stops. The green seen after
    // the third draw can therefore come only from lighting that still runs at the held position.
    map.chunk(0, 0).setLight(ChunkClient::LightG, QUADRON::packBlockPos(3, 64, 1), 15);
    placeAt(*entity, {9.0f, 64.0f, 1.0f});
    expectVectorNear(actor.getPosition(), {3.0f, 64.0f, 1.0f});
    expectColour(actor.GetBlockLightColor(), {0.0f, 1.0f, 0.0f, 1.0f});

    entity->m_freezeValue = 0.0f;
    // One draw after thawing undoes all of it: the actor catches up from x 3 to x 9 and the entity
    // is ticked again.
    placeAt(*entity, {9.0f, 64.0f, 1.0f});
    EXPECT_FALSE(actor.m_bFrozen);
    EXPECT_EQ(world->getTickObjects().count(entity), 1u);
    expectVectorNear(actor.getPosition(), {9.0f, 64.0f, 1.0f});
}

// Each case draws a new entity once and reads the hidden flag of its actor. The main player comes
// last, as it is the one the hideSelf switch applies to.
TEST_F(EntityRenders, HidingSwitchesStatesAndFirstPersonDecideWhatIsShown)
{
    struct Case
    {
        const char* name;
        bool player;
        bool hidePlayerOnly;
        bool hideSelf;
        bool hideOthers;
        std::int32_t state;
        bool actorHide;
        bool hidden;
    };
    // hidePlayerOnly narrows hideOthers to players: with both on, a plain entity stays and a
    // flagged one goes. Of the actor states tried here, 1 and 2 hide while 0 and 3 do not.
    const Case cases[] = {
        {"shown", false, false, false, false, 0, false, false},
        {"others hidden", false, false, false, true, 0, false, true},
        {"self hidden, another shown", false, false, true, false, 0, false, false},
        {"players only: an entity stays", false, true, false, true, 0, false, false},
        {"players only: a player goes", true, true, false, true, 0, false, true},
        {"state 1", false, false, false, false, 1, false, true},
        {"state 2", false, false, false, false, 2, false, true},
        {"state 3", false, false, false, false, 3, false, false},
        {"actor hidden", false, false, false, false, 0, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QUADRON::EntityClient* entity = make();
        entity->setPlayerFlag(c.player);
        // All three switches are written for each case, because the host keeps them from one case
        // to the next.
        host.hidePlayerOnly = c.hidePlayerOnly;
        host.hideSelf = c.hideSelf;
        host.hideOthers = c.hideOthers;
        entity->m_nActorState = c.state;
        entity->m_actorHide = c.actorHide;
        render->renderEntity(*entity, 0.02f, 0.0f, false);
        EXPECT_EQ(entity->m_actor->m_bHidden, c.hidden);
    }
    host.hidePlayerOnly = host.hideOthers = false;
    host.hideSelf = true;
    auto* self = make<QUADRON::EntityClientMainPlayer>();
    render->renderEntity(*self, 0.02f, 0.0f, false);
    EXPECT_TRUE(self->m_actor->m_bHidden);
}

// An entity that drops out of sight must have its actor hidden by the very draw that otherwise
// skips it, or the last shown frame would stay on screen.
TEST_F(EntityRenders, AnEntityOutOfSightDrawsNothingAndItsActorIsHiddenUntilItIsBackInSight)
{
    struct Case
    {
        const char* name;
        std::function<void(QUADRON::EntityClient&)> set;
    };
    const Case cases[] = {
        {"beyond its view distance", [this](QUADRON::EntityClient&) { host.camera = ZEPH::Vector3(70.0f, 0.0f, 0.0f); }},
        {"invisible", [](QUADRON::EntityClient& e) { e.m_invisible = true; }},
        {"out of its map", [](QUADRON::EntityClient& e) { e.setMapID(0); }},
        {"dead past its hide time", [this](QUADRON::EntityClient& e) {
             e.setDead(true);
             // One tick more than the hide time, the first moment at which the dead entity is
             // certainly past it.
             advanceTicks(e.prop.deathHideTime + 1);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QUADRON::EntityClient* entity = make();
        entity->m_baseAction = "walk";
        // The first case moves the camera away, so it is brought back before each entity's first
        // draw.
        host.camera = ZEPH::Vector3(0.0f, 0.0f, 0.0f);
        render->renderEntity(*entity, 0.02f, 0.0f, false);
        // The actor has to be showing first, or finding it hidden afterwards would prove nothing.
        ASSERT_FALSE(entity->m_actor->m_bHidden);
        clearRecords();

        c.set(*entity);
        render->renderEntity(*entity, 0.02f, 0.0f, false);
        EXPECT_TRUE(entity->m_actor->m_bHidden) << "not left shown as the frame before drew it";
        EXPECT_EQ(plays(), "") << "nothing of it is updated";
    }

    // Back within its view distance it is shown and played again.
    QUADRON::EntityClient* walker = make();
    walker->m_baseAction = "walk";
    host.camera = ZEPH::Vector3(70.0f, 0.0f, 0.0f);
    render->renderEntity(*walker, 0.02f, 0.0f, false);
    EXPECT_TRUE(walker->m_actor->m_bHidden);
    clearRecords();
    // The camera's step from 70 to 60 crosses the entity's view distance. The walk starts with
    // this draw, so the draw out of sight did not use up the change of action.
    host.camera = ZEPH::Vector3(60.0f, 0.0f, 0.0f);
    render->renderEntity(*walker, 0.02f, 0.0f, false);
    EXPECT_FALSE(walker->m_actor->m_bHidden);
    EXPECT_EQ(plays(), "skill walk 1 0;stopUpper");
}

// In this mode the actor is not hidden, but no action reaches it. Back in mode 0 the pending walk
// starts as if drawn for the first time.
TEST_F(EntityRenders, RenderModeOneDrawsOnlyTheHeadInformation)
{
    QUADRON::EntityClient* entity = make();
    entity->m_baseAction = "walk";
    entity->m_renderMode = 1;
    render->renderEntity(*entity, 0.02f, 0.0f, false);
    EXPECT_FALSE(entity->m_actor->m_bHidden);
    EXPECT_EQ(plays(), "");
    entity->m_renderMode = 0;
    render->renderEntity(*entity, 0.02f, 0.0f, false);
    EXPECT_EQ(plays(), "skill walk 1 0;stopUpper");
}

TEST_F(EntityRenders, TheFirstPersonActorIsHiddenWhileAnItemIsHeld)
{
    host.firstPersonActors = true;
    auto* player = make<QUADRON::EntityClientMainPlayer>();
    player->m_firstPersonActorName = "arms.actor";
    ZEPH::ActorObject* arms = render->getFirstPersonActor(*player, true);
    ASSERT_NE(arms, nullptr);
    // Marked ready by hand before the draw that is expected to show it.
    arms->m_bPrepared = true;
    render->renderEntity(*player, 0.02f, 0.0f, true);
    EXPECT_FALSE(arms->m_bHidden);
    EXPECT_TRUE(arms->m_bVisibleThisFrame);
    // A nonzero held model hides the arms; setting it back to 0 brings them back with the next
    // draw.
    player->m_holdModelId = 3;
    render->renderEntity(*player, 0.02f, 0.0f, true);
    EXPECT_TRUE(arms->m_bHidden);
    // Empty-handed it is shown again, unless the player is out of sight.
    player->m_holdModelId = 0;
    render->renderEntity(*player, 0.02f, 0.0f, true);
    EXPECT_FALSE(arms->m_bHidden);
    player->m_invisible = true;
    render->renderEntity(*player, 0.02f, 0.0f, true);
    EXPECT_TRUE(arms->m_bHidden);
}

// Each call turns from a yaw of 0, so the result shows the wrap and the limit alone.
TEST_F(EntityRenders, AHeadTurnWrapsIntoHalfATurnAndIsClampedToItsLimit)
{
    EXPECT_FLOAT_EQ(QUADRON::EntityRender::headTurnDegrees(200.0f, 0.0f, 180.0f), -160.0f);
    // The wrap comes before the clamp: 200 becomes -160 and then -75. Clamping first would give
    // 75, a turn to the wrong side.
    EXPECT_FLOAT_EQ(QUADRON::EntityRender::headTurnDegrees(200.0f, 0.0f, 75.0f), -75.0f);
    EXPECT_FLOAT_EQ(QUADRON::EntityRender::headTurnDegrees(-190.0f, 0.0f, 180.0f), 170.0f);
    EXPECT_FLOAT_EQ(QUADRON::EntityRender::headTurnDegrees(30.0f, 0.0f, 75.0f), 30.0f);
}

// An upper action over an idle base takes the whole body, while over a walk it plays on the upper
// body beside it. Whichever plays, an event is raised when the action changes and not when it is
// merely repeated.
TEST_F(EntityRenders, ActionsPlayAsFullBodyOrUpperBodySkillsWithOneEventForEachChange)
{
    struct Step
    {
        const char* base;
        const char* upper;
        const char* plays;
        // The previous action stands between the name and the new action. In the first step it is
        // empty, which leaves two spaces in a row.
        const char* events;
    };
    // In order on one entity: each step starts from what the one before left.
    const Step steps[] = {
        {"idle", "attack", "skill attack 1 0;stopUpper", "playBaseActionEvent  attack"},
        {"walk", "idle", "skill walk 1 0;stopUpper", "playBaseActionEvent attack walk"},
        {"walk", "idle", "stopUpper", ""},
        {"walk", "attack", "upper attack 1 0 0 1", "playUpperActionEvent idle attack"},
        {"walk", "attack", "", ""},
    };
    QUADRON::EntityClient* entity = make();
    QUADRON::EntityClientHolder* holder = render->findHolder(*entity);
    ASSERT_NE(holder, nullptr);
    for (const Step& step : steps)
    {
        SCOPED_TRACE(std::string(step.base) + " + " + step.upper);
        // Keeps the records to this step's own calls, while the entity and its holder carry on
        // from the step before.
        clearRecords();
        entity->m_baseAction = step.base;
        entity->m_upperAction = step.upper;
        render->updateActorActions(*holder);
        EXPECT_EQ(plays(), step.plays);
        EXPECT_EQ(events(), step.events);
    }
}

// A handler of an action event that gives its entity another actor ends the holder and the actor
// the draw is using: the events are raised once the entity's draw has finished with both.
TEST_F(EntityRenders, AnActionEventThatChangesTheActorIsRaisedAfterTheDrawIsDoneWithTheOldOne)
{
    struct Case
    {
        const char* name;
        const char* base;
        const char* upper;
    };
    const Case cases[] = {
        {"whole body", "walk", "idle"},
        {"base, then upper", "walk", "attack"},
    };
    lua_State* L = world->getLuaState();
    ASSERT_EQ(BindingsTest::registerInstanceWriter(L, world.get()), "");
    // Replaces the fixture's handler with one that still records but also swaps the actor on a
    // base action event. The new name carries the number of events so far, so the first event
    // gives "other1.actor".
    ASSERT_EQ(TestSupport::runLua(L, R"(
        function entity_event(entity, name, previous, new)
            events[#events + 1] = name .. " " .. tostring(previous) .. " " .. tostring(new)
            if name == "playBaseActionEvent" then entity:doChangeActor("other" .. #events .. ".actor", false) end
        end
    )"),
              "");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QUADRON::EntityClient* entity = make();
        clearRecords();
        entity->m_baseAction = c.base;
        entity->m_upperAction = c.upper;
        render->renderEntity(*entity, 0.02f, 0.0f, false);
        // rfind with position 0 tests for a prefix, since the second case may have an upper action
        // event after this one.
        EXPECT_EQ(events().rfind("playBaseActionEvent  walk", 0), 0u) << events();
        ASSERT_NE(entity->m_actor, nullptr);
        EXPECT_EQ(std::string(entity->m_actor->m_actorFileName.c_str()), "other1.actor");
        // After the swap the renderer must hold the new actor too, not the one it was drawing when
        // the event was queued.
        EXPECT_EQ(render->getActor(*entity), entity->m_actor);
    }
}

TEST_F(EntityRenders, ATimedUpperActionStartsFromWhatHasPassedOfIt)
{
    QUADRON::EntityClient* entity = make();
    QUADRON::EntityClientHolder* holder = render->findHolder(*entity);
    advanceTicks(40);
    entity->m_baseAction = "walk";
    entity->m_upperAction = "attack";
    entity->m_upperActionTicks = 20;
    // An action of 20 ticks that ends 10 ticks from now has run for 10. At 50 ms a tick that is
    // 500 of its 1000 ms, the two numbers passed on with the upper action below.
    entity->m_upperActionEndTick = world->getTickCount() + 10;
    render->updateActorActions(*holder);
    EXPECT_EQ(entity->m_upperActionElapsedMs, 500);
    EXPECT_EQ(plays(), "skill walk 1 0;upper attack 1 500 1000 1");

    // At its end tick the elapsed time stays as it was.
    entity->m_upperActionElapsedMs = 123;
    // With the end tick reached there is no remaining time to count back from. The odd value 123
    // would show any overwriting.
    entity->m_upperActionEndTick = world->getTickCount();
    // The action's name has not changed, so the flag is what asks for it to be looked at again.
    entity->m_upperActionDirty = true;
    render->updateActorActions(*holder);
    EXPECT_EQ(entity->m_upperActionElapsedMs, 123);
}

// Checks that Lua can reach the renderer through its manager and call both head methods with a
// real entity; pcall gives true when no error was raised.
TEST_F(EntityRenders, ScriptsTurnAndResetHeadsThroughTheEntityRenderer)
{
    QUADRON::EntityClient* entity = make();
    lua_State* L = world->getLuaState();
    ASSERT_EQ(BindingsTest::registerInstanceWriter(L, world.get()), "");
    LUA_REGISTER::pushInstance(L, entity);
    lua_setglobal(L, "entity");
    ASSERT_EQ(TestSupport::evalLua(L, "entity ~= nil"), "true");
    EXPECT_EQ(TestSupport::evalLua(L, "ObjectRenderManager.Instance():getEntityRender() ~= nil"), "true");
    const std::string render = "ObjectRenderManager.Instance():getEntityRender()";
    for (const char* method : {"turnHead", "resetHead"})
        EXPECT_EQ(TestSupport::evalLua(L, "pcall(function() " + render + ":" + method + "(entity) end)"), "true")
            << method;
}

// An instance of another class reads as no entity and is passed over; a value that is no
// instance at all is refused by the instance conversion.
TEST_F(EntityRenders, ScriptsTurningTheHeadOfWhatIsNoEntityChangeNothing)
{
    lua_State* L = world->getLuaState();
    ASSERT_EQ(BindingsTest::registerInstanceWriter(L, world.get()), "");
    // The folder's class must be registered before an instance of it is pushed to Lua.
    QUADRON::Folder::registerClass();
    QUADRON::Folder folder;
    LUA_REGISTER::pushInstance(L, &folder);
    lua_setglobal(L, "folder");
    const std::string render = "ObjectRenderManager.Instance():getEntityRender()";
    // An empty result means that the script ran without an error, so both calls accept the folder
    // and return.
    EXPECT_EQ(TestSupport::runLua(L, render + ":turnHead(folder) " + render + ":resetHead(folder)"), "");
    EXPECT_NE(TestSupport::runLua(L, render + ":turnHead(5)").find("table expected, got number"), std::string::npos);
    // The folder is a local and not the world's, so it is marked removed by hand before it goes
    // out of scope.
    folder.markRemoved();
}
}
}
