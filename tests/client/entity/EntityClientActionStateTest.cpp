/*
 * Puts entities into chosen states, runs an update and checks which base and upper action comes
 * out, then checks what a view change hands from one actor to another. Both fixtures build on
 * EntityWorldFixture: one adds a block map and a Lua event recorder, the other the settings for
 * first-person actors. The tests write entity fields directly, so a field must be set before the
 * update that reads it. A running upper action can replace the base action chosen from movement.
 * The host settings, a control and template data outlive a single case, so the loops that change
 * them put them back.
 */
#include "tests/client/entity/EntityClientTestSupport.h"

#include "client/entity/ControlBase.h"
#include "tests/engine/log/MessageRecorder.h"
#include "tests/logic/physics/BlockMap.h"
#include "tests/support/LuaEval.h"
#include "logic/world/BlockConfigManager.h"

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace EntityClientTest
{
namespace
{
using QUADRON::EntityClient;
using ZEPH::Vector3;

// Entities in a map of air, so that the water, climb and ladder checks ask real blocks.
class EntityActionStates : public EntityWorldFixture
{
protected:
    // The base fixture has to run first, since the block config and the map are both built on its
    // world.
    void SetUp() override
    {
        EntityWorldFixture::SetUp();
        world->setBlockConfigManager(std::make_unique<QUADRON::BlockConfigManager>(world.get()));
        map = std::make_unique<PhysicsTest::BlockMap>(1, world.get());
        // The engine's script events arrive at this entity_event, which appends each name to a
        // table. Order and number are kept, so a test can tell one event from two.
        ASSERT_EQ(luaL_dostring(world->getLuaState(), R"(
            events = {}
            function entity_event(entity, name) events[#events + 1] = name end
        )"),
                  LUA_OK);
    }
    // Undoes SetUp in reverse. Each entity first gives up its map by taking map ID 0, so that none
    // is still tied to the map when reset() destroys it.
    void TearDown() override
    {
        for (EntityClient* entity : inMap)
            entity->setMapID(0);
        // The map goes before its world.
        map.reset();
        EntityWorldFixture::TearDown();
    }

    // Makes an entity that stands in the map and is ready for updateActionState. The default
    // config is asked for at each call, because C++ evaluates a default argument per call.
    EntityClient* makeInMap(std::shared_ptr<QUADRON::EntityConfig> config = configOf("knight.actor"))
    {
        EntityClient* entity = make(std::move(config));
        entity->setPosition(Vector3(1.5f, 1.0f, 1.5f));
        // Brings the previous position along, so that the placing itself does not look like a
        // step. The climb cases depend on this difference between the two positions.
        entity->resetPrevPosition();
        map->joinObject(entity);
        inMap.push_back(entity);
        return entity;
    }
    // The renderer has played the entity's actions: what it records as played before the next tick.
    static void played(EntityClient& entity)
    {
        entity.m_prevBaseAction = entity.m_baseAction;
        entity.m_prevUpperAction = entity.m_upperAction;
    }
    // Joins the recorded names with ';' in order of arrival; the result is empty when no event
    // came.
    std::string events() { return TestSupport::evalLua(world->getLuaState(), "table.concat(events, ';')"); }

    std::unique_ptr<PhysicsTest::BlockMap> map;
    // Plain pointers that own nothing. They are kept so that TearDown can take the entities out of
    // the map.
    std::vector<EntityClient*> inMap;
};

// Makes the entity climb as if it had just moved by step. The step is not applied to the position
// but subtracted to get the previous one: at height 1.0 a step of 0.1 up gives a previous height
// of 0.9. The position must therefore be set before this call.
void climb(EntityClient& entity, float yaw, const Vector3& step)
{
    entity.setForceClimbMode(true, 0.05f, 0.0f);
    entity.climbYaw = yaw;
    entity.isMoving = true;
    entity.m_prevPosition = entity.getPosition() - step;
}

// Each case changes a few fields of a fresh entity and expects one name after a single update.
// Cases that combine two states show which one wins, such as a rider that is moving and stays
// idle.
TEST_F(EntityActionStates, TheBaseActionFollowsHowTheEntityMoves)
{
    // Shared by the cases through a capture by reference, so it must live until the loop is done.
    QUADRON::ControlBase control;
    struct Case
    {
        const char* name;
        std::function<void(EntityClient&)> setUp;
        const char* action;
    };
    const Case cases[] = {
        {"standing", [](EntityClient&) {}, "idle"},
        {"walking without a control", [](EntityClient& e) { e.isMoving = true; }, "run"},
        {"moving under a control without input",
         [&](EntityClient& e) {
             // The link is made in both directions, control to entity and entity to control.
             // Without a move on the control the entity stays idle even though isMoving is set;
             // the next case adds the move and gets "run".
             control.attach(&e);
             e.setControl(&control);
             e.isMoving = true;
         },
         "idle"},
        {"moving under a control with input",
         [&](EntityClient& e) {
             control.attach(&e);
             e.setControl(&control);
             control.setMove(1.0f, 0.0f);
             e.isMoving = true;
         },
         "run"},
        {"sneaking still", [](EntityClient& e) { e.movingStyle = EntityClient::Sneak; }, "sneak"},
        {"sneaking on",
         [](EntityClient& e) {
             e.movingStyle = EntityClient::Sneak;
             e.isMoving = true;
         },
         "walk"},
        {"sprinting",
         [](EntityClient& e) {
             e.movingStyle = EntityClient::Sprint;
             e.isMoving = true;
         },
         "sprint"},
        {"walking style still", [](EntityClient& e) { e.movingStyle = EntityClient::Walk; }, "idle"},
        {"the server's move still smoothed",
         [](EntityClient& e) {
             // While smoothing ticks are left, the server's moving flag counts although isMoving
             // itself is not set. The case after this one sets the flag without ticks and gets
             // "idle".
             e.m_moveSmoothTicks = 5.0f;
             e.m_serverIsMoving = true;
         },
         "run"},
        {"the server's move smoothed out", [](EntityClient& e) { e.m_serverIsMoving = true; }, "idle"},
        {"leaving the ground in a smoothed move",
         [](EntityClient& e) {
             // The entity's own onGround is not touched here, so "jump2" comes from the server's
             // flag during the smoothed move.
             e.m_moveSmoothTicks = 5.0f;
             e.m_serverOnGround = false;
         },
         "jump2"},
        {"walking backwards behind the camera",
         [this](EntityClient& e) {
             // Three things come together here: the camera setting of the host, the switch in the
             // config and a negative forward input. The host setting is shared, so the loop resets
             // it.
             host.cameraFollowsBody = true;
             e.config->enableBackMovementAction = true;
             e.forwardInput = -1.0f;
             e.isMoving = true;
         },
         "back_run"},
        {"a car forward",
         [](EntityClient& e) {
             e.config->carMove = true;
             // For a car the direction is read from motion, not from isMoving. At yaw 0 forward is
             // +y, so 0.5 gives "run" and -0.5 in the next case gives "back".
             e.motion = Vector3(0.0f, 0.5f, 0.0f);
         },
         "run"},
        {"a car backward",
         [](EntityClient& e) {
             e.config->carMove = true;
             e.motion = Vector3(0.0f, -0.5f, 0.0f);
         },
         "back"},
        {"a car still", [](EntityClient& e) { e.config->carMove = true; }, "idle"},
        {"a car turned a quarter",
         [](EntityClient& e) {
             // Forward turns with the yaw: (0, 1) at 0 degrees becomes (-1, 0) at 90. A motion of
             // -0.5 in x is thus 0.5 along the heading, and the car still runs forward.
             e.config->carMove = true;
             e.setRotationYaw(90.0f, false);
             e.motion = Vector3(-0.5f, 0.0f, 0.0f);
         },
         "run"},
        {"a rider",
         [](EntityClient& e) {
             // A nonzero ID is enough to count as a rider, so the case needs no mount. Riding wins
             // over isMoving.
             e.rideOnId = 77;
             e.isMoving = true;
         },
         "idle"},
        {"swimming", [](EntityClient& e) { e.setForceSwimMode(true); }, "swim_idle"},
        {"swimming up without the skill",
         [](EntityClient& e) {
             // The same upward motion as in the next case, but with no swimUpAction set in the
             // config, so the common "swim" remains.
             e.setForceSwimMode(true);
             e.isMoving = true;
             e.motion = Vector3(0.0f, 0.2f, 0.0f);
         },
         "swim"},
        {"swimming up with the skill",
         [](EntityClient& e) {
             e.setForceSwimMode(true);
             e.config->swimUpAction = "wave";
             e.motion = Vector3(0.0f, 0.2f, 0.0f);
         },
         "wave"},
        {"climbing still", [](EntityClient& e) { climb(e, 0.0f, Vector3(0.0f, 0.0f, 0.0f)); }, "climb_static"},
        {"climbing up", [](EntityClient& e) { climb(e, 0.0f, Vector3(0.0f, 0.1f, 0.0f)); }, "climb_up"},
        {"climbing down", [](EntityClient& e) { climb(e, 90.0f, Vector3(0.0f, -0.1f, 0.0f)); }, "climb_down"},
        {"climbing left at 0", [](EntityClient& e) { climb(e, 0.0f, Vector3(0.1f, 0.0f, 0.0f)); }, "climb_left"},
        {"climbing right at 0", [](EntityClient& e) { climb(e, 0.0f, Vector3(-0.1f, 0.0f, 0.0f)); }, "climb_right"},
        {"climbing left at 90", [](EntityClient& e) { climb(e, 90.0f, Vector3(0.0f, 0.0f, 0.1f)); }, "climb_left"},
        // cos(90 degrees) is a float a little below 0, which the cut-off takes as 0.
        {"climbing right at 90", [](EntityClient& e) { climb(e, 90.0f, Vector3(-0.1f, 0.0f, 0.0f)); }, "climb_right"},
        {"hurt", [](EntityClient& e) { e.hurtUntilTick = 10; }, "hurt"},
        {"hurt without the hurt action",
         [](EntityClient& e) {
             // The hurt time still lies ahead, yet the attribute forbids the action. The expected
             // "wave" is the value set before the update, so the entity keeps its old action and
             // does not fall back to "idle".
             e.hurtUntilTick = 10;
             e.prop.disableHurtAction = 1;
         },
         "wave"},
        {"in the air", [](EntityClient& e) { e.onGround = false; }, "jump2"},
        {"flying",
         [](EntityClient& e) {
             e.onGround = false;
             e.flyMode = 1.0f;
             e.isMoving = true;
         },
         "fly"},
        {"hovering by the fly modulus",
         [](EntityClient& e) {
             // Off the ground this would be "jump2", as in the case "in the air". A fly modulus
             // alone, without flyMode, turns it into "idle".
             e.onGround = false;
             e.prop.flyModulus = 0.5f;
         },
         "idle"},
        {"falling",
         [](EntityClient& e) {
             e.onGround = false;
             e.isFalling = true;
         },
         "jump_fall"},
        {"the always action",
         [](EntityClient& e) {
             // The always action wins over movement, which would otherwise give "run".
             e.m_alwaysAction = "dance";
             e.isMoving = true;
         },
         "dance"},
        {"the grounded choice frozen",
         [this](EntityClient& e) {
             // With the choice frozen, a moving entity on the ground keeps the "wave" it had
             // before instead of taking "run".
             host.settings.freezeGroundedAction = true;
             e.isMoving = true;
         },
         "wave"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EntityClient* entity = makeInMap();
        // A starting value that the movement choice does not produce by itself. Where a case
        // expects an untouched action, "wave" must survive the update, which an empty start or
        // "idle" would show less clearly.
        entity->m_baseAction = "wave";
        c.setUp(*entity);
        entity->updateActionState();
        EXPECT_EQ(entity->getBaseAction(), c.action);
        // The entity lives on until the fixture is torn down, but control is a local of this test,
        // so the pointer has to be taken back. The control's move and the host flags are cleared
        // for the next case.
        entity->setControl(nullptr);
        control.attach(nullptr);
        control.setMove(0.0f, 0.0f);
        host.cameraFollowsBody = false;
        host.settings.freezeGroundedAction = false;
    }
}

// Follows one entity through two landings, so the order of the updates matters: each expects what
// the one before left behind.
TEST_F(EntityActionStates, ALandingPlaysJump3ForOneTickAndTheFallingActionPlaysOnce)
{
    EntityClient* entity = makeInMap();
    entity->onGround = false;
    entity->updateActionState();
    EXPECT_EQ(entity->getBaseAction(), "jump2");
    // Records "jump2" as played before the landing. The same is done after "jump3", so that the
    // next update on the ground moves on to "idle".
    played(*entity);
    entity->onGround = true;
    entity->updateActionState();
    EXPECT_EQ(entity->getBaseAction(), "jump3");
    played(*entity);
    entity->updateActionState();
    EXPECT_EQ(entity->getBaseAction(), "idle");

    entity->onGround = false;
    entity->isFalling = true;
    // A falling action set by name wins over "jump_fall" once. The update that uses it empties the
    // field, and so the second update, with nothing else changed, falls back to "jump_fall".
    entity->fallingAction = "tumble";
    entity->updateActionState();
    EXPECT_EQ(entity->getBaseAction(), "tumble");
    EXPECT_TRUE(entity->fallingAction.empty());
    entity->updateActionState();
    EXPECT_EQ(entity->getBaseAction(), "jump_fall");
    // Landing clears the falling flag, and "jump_fall" lands as "jump3".
    entity->onGround = true;
    entity->updateActionState();
    EXPECT_EQ(entity->getBaseAction(), "jump3");
    EXPECT_FALSE(entity->isFalling);
}

// Death stops the choice from movement, but not the upper action's hold on the base action.
TEST_F(EntityActionStates, ADeadEntityKeepsItsActionAndDropsTheTimeOfItsUpperAction)
{
    EntityClient* entity = makeInMap();
    entity->m_baseAction = "wave";
    entity->updateUpperAction("swing", 30, false, 250);
    // Overwrites the base action after the upper action was set, so that the "swing" expected
    // below must come from updateActionState. isMoving is set as well, and would give a living
    // entity "run".
    entity->m_baseAction = "fall_over";
    entity->m_deadTick = 3;
    entity->isMoving = true;
    entity->updateActionState();
    EXPECT_EQ(entity->getBaseAction(), "swing");
    // Both the end tick and the 250 ms passed in above are dropped, although the upper action's
    // name still counts.
    EXPECT_EQ(entity->m_upperActionEndTick, 0);
    EXPECT_EQ(entity->m_upperActionElapsedMs, 0);

    // Without its upper action it keeps its own.
    entity->m_upperAction = "idle";
    // An upper action of "idle" means that none is running. The death pose then stays, since
    // nothing is chosen in its place.
    entity->m_baseAction = "fall_over";
    entity->updateActionState();
    EXPECT_EQ(entity->getBaseAction(), "fall_over");
}

// Shows two ways to get no choice. A static entity is refused inside updateActionState, while the
// attribute keeps tick() from making the choice.
TEST_F(EntityActionStates, AStaticEntityChoosesNothingAndTheAttributeStopsTheTicksChoice)
{
    EntityClient* entity = makeInMap();
    entity->isStaticEntity = true;
    entity->isMoving = true;
    // The switch is on, so an empty event list shows that the update of a static entity ends
    // before the scripts are told.
    entity->config->enableActionUpdateToScript = true;
    entity->updateActionState();
    EXPECT_EQ(entity->getBaseAction(), "");
    EXPECT_EQ(events(), "");

    EntityClient* held = makeInMap();
    held->prop.disableActionStateAutoUpdate = 1;
    held->tick();
    EXPECT_EQ(held->getBaseAction(), "");
    // With the attribute cleared, the same call to tick() chooses "idle". This proves that the
    // attribute, and not the way the entity was set up, held the action back.
    held->prop.disableActionStateAutoUpdate = 0;
    held->tick();
    EXPECT_EQ(held->getBaseAction(), "idle");
}

TEST_F(EntityActionStates, ATimedUpperActionEndsAfterItsEndTickAndTakesOverTheBaseActionWhileItRuns)
{
    EntityClient* entity = makeInMap();
    // Returns the length in ticks that was really granted, here the full 2. The end tick is the
    // current tick plus that length.
    EXPECT_EQ(entity->updateUpperAction("wave", 2, false, 0), 2);
    const std::int32_t end = entity->m_upperActionEndTick;
    entity->isMoving = true;
    entity->updateActionState();
    EXPECT_EQ(entity->getBaseAction(), "wave");

    // The end tick itself still plays the action.
    while (static_cast<std::int32_t>(entity->getTickCount()) < end)
        world->tick();
    // The clock now equals the end tick, and the action goes on. With a start at tick T and a
    // length of 2, it still plays at T + 2 and is over at T + 3.
    entity->updateActionState();
    EXPECT_EQ(entity->getUpperAction(), "wave");
    world->tick();
    // Set again because the world ticks ran the entity's own tick in between, and the test should
    // not depend on what that did to the flag.
    entity->isMoving = true;
    entity->updateActionState();
    EXPECT_EQ(entity->getUpperAction(), "idle");
    EXPECT_EQ(entity->m_upperActionEndTick, 0);
    EXPECT_EQ(entity->getBaseAction(), "run");
}

TEST_F(EntityActionStates, AnUpperActionLongerThanTheTickClockEndsAtItsLastTick)
{
    EntityClient* entity = makeInMap();
    world->tick();
    const auto now = static_cast<std::int32_t>(entity->getTickCount());
    // The clock must be past 0, or the sum of now and the longest length would still fit and
    // nothing would be cut.
    ASSERT_GT(now, 0);
    constexpr std::int32_t longest = std::numeric_limits<std::int32_t>::max();
    // The length is cut so that the end tick fits in 32 bits. With now at 1, 1 + 2147483647 would
    // overflow; 2147483646 is returned and the end tick is 2147483647.
    EXPECT_EQ(entity->updateUpperAction("wave", longest, false, 0), longest - now);
    EXPECT_EQ(entity->m_upperActionEndTick, longest);
    // An end tick that had wrapped to a negative number would already have passed, and this update
    // would end the action.
    entity->updateActionState();
    EXPECT_EQ(entity->getUpperAction(), "wave");
}

// Without a control on the entity, "hurt" wins over a running upper action. Once a control is set,
// the same state gives the upper action. No tick passes in between, so the control is the only
// difference.
TEST_F(EntityActionStates, AHurtEntityControlledElsewhereKeepsItsHurtActionUnderItsUpperAction)
{
    EntityClient* entity = makeInMap();
    entity->updateUpperAction("wave", 20, false, 0);
    entity->hurtUntilTick = 10;
    entity->updateActionState();
    EXPECT_EQ(entity->getBaseAction(), "hurt");

    QUADRON::ControlBase control;
    control.attach(entity);
    entity->setControl(&control);
    entity->updateActionState();
    EXPECT_EQ(entity->getBaseAction(), "wave");
    // The control dies with this function while the entity lives until TearDown, so the link must
    // be cut here.
    entity->setControl(nullptr);
}

// In a template with separate halves, an action whose animation has a channel leaves the base
// action alone. One without a channel takes the whole body, as every upper action here does when
// the halves are not separated.
TEST_F(EntityActionStates, WhereTheTemplateSeparatesTheBodyOnlyAnUpperActionWithoutChannelTakesOver)
{
    EntityClient* entity = makeInMap();
    ZEPH::ActorTemplateData* data = entity->m_actor->GetTemplateData();
    ZEPH::ActorTemplateRecords::AnimationInfo arms;
    // Gives "swing" a channel, while "wave" stays without one. at() throws if the template has no
    // "swing", so the test cannot go on with a missing skill.
    arms.Channel = "upper";
    data->Skills.at("swing")->Animations.emplace("swing.anim", arms);
    struct Case
    {
        bool separate;
        const char* action;
        const char* baseAction;
    };
    const Case cases[] = {
        {false, "swing", "swing"},
        {false, "wave", "wave"},
        {true, "swing", "run"},
        {true, "wave", "wave"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.action) + (c.separate ? " separate" : " whole"));
        data->SeparateUpperLower = c.separate;
        entity->m_baseAction = "run";
        entity->updateUpperAction(c.action, 10, false, 0);
        // Checked before any update, because updateUpperAction itself already takes over the base
        // action. The second check shows that updateActionState comes to the same result.
        EXPECT_EQ(entity->getBaseAction(), c.baseAction);
        entity->isMoving = true;
        entity->updateActionState();
        EXPECT_EQ(entity->getBaseAction(), c.baseAction);
    }
    // Put back so that whoever uses this template data next finds the body whole again.
    data->SeparateUpperLower = false;
}

TEST_F(EntityActionStates, AnUnloadedActorLeavesTheBaseActionToTheChoice)
{
    EntityClient* entity = makeInMap();
    entity->updateUpperAction("wave", 20, false, 0);
    // Makes the actor count as still loading. "wave" is then not allowed to take over, and the
    // entity gets the "idle" chosen for standing still.
    entity->m_actor->SetSyncLoad(false);
    entity->updateActionState();
    EXPECT_EQ(entity->getBaseAction(), "idle");
    entity->m_actor->SetSyncLoad(true);
}

// The name chosen from movement is looked up first, then "base". An entity without a usable entry
// keeps its own action. An entry in the ignored list, or the lack of passengers, skips the lookup.
TEST_F(EntityActionStates, AnEntityWithPassengersMapsItsOwnActionUnlessItIsIgnored)
{
    struct Case
    {
        const char* name;
        std::map<ZEPH::String, ZEPH::String> actions;
        std::map<ZEPH::String, ZEPH::String> ignored;
        bool passengers;
        const char* baseAction;
    };
    // All cases move, so the action to be mapped is "run". The entries for "idle" must therefore
    // not be taken, and an empty name for "run" counts as no mapping.
    const Case cases[] = {
        {"its entry", {{"run", "carry_run"}, {"base", "carry"}}, {}, true, "carry_run"},
        {"the base entry", {{"idle", "carry_idle"}, {"base", "carry"}}, {}, true, "carry"},
        {"no entry", {{"idle", "carry_idle"}}, {}, true, "run"},
        {"an empty entry", {{"run", ""}}, {}, true, "run"},
        {"an ignored action", {{"base", "carry"}}, {{"run", ""}}, true, "run"},
        {"no passengers", {{"base", "carry"}}, {}, false, "run"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EntityClient* entity = makeInMap();
        entity->m_actions = c.actions;
        entity->m_ignoreCheckSelfBaseActions = c.ignored;
        if (c.passengers)
            entity->m_passengers = {{0, 12}};
        entity->isMoving = true;
        entity->updateActionState();
        EXPECT_EQ(entity->getBaseAction(), c.baseAction);
    }
}

// A replay record holds an action and two ticks, the first for the base skill and the second for
// the upper one. Each part is played when its tick comes and not again.
TEST_F(EntityActionStates, AChildActorReplaysItsOwnActionAtItsReplayTicksOnly)
{
    EntityClient* entity = makeInMap();
    ZEPH::ActorObject* child = actors->createActor("wings.actor", "idle", false, {});
    ZEPH::ActorObject::AttachPointConfig parentPoint;
    parentPoint.name = "s_back";
    ZEPH::ActorObject::AttachPointConfig childPoint;
    childPoint.name = "s_back:root";
    // Recorded actors are never prepared by a manager; this one takes its child at once.
    entity->m_actor->m_bPrepared = true;
    ASSERT_TRUE(entity->m_actor->AttachChild(child, parentPoint, childPoint));
    // The world's ticks run the entity's, which replays the records whose tick has come.
    const std::int32_t now = static_cast<std::int32_t>(entity->getTickCount());
    // "flap" is due over two ticks. "spin" is due too, but no actor hangs at "s_head", so it must
    // leave no trace in the recorded plays.
    entity->m_childActors.insert_or_assign("s_back", EntityClient::ChildActor{"flap", now + 1, now + 2});
    entity->m_childActors.insert_or_assign("s_head", EntityClient::ChildActor{"spin", now + 1, now + 1});
    std::vector<std::vector<std::string>> perTick;
    for (std::int32_t i = 0; i < 4; ++i)
    {
        // Cleared before each tick, so that every entry of perTick holds the calls of one tick.
        // The last two ticks show that nothing is replayed.
        actors->plays.clear();
        world->tick();
        perTick.push_back(actors->plays);
    }
    // A world tick counts on before it ticks the objects.
    const std::vector<std::vector<std::string>> expected = {
        {"stop", "skill flap 1 0"},
        {"stopUpper", "upper flap 1 0 0 1"},
        {},
        {},
    };
    EXPECT_EQ(perTick, expected);

    // The test created the child itself, so it also takes it off the parent before destroying it.
    entity->m_actor->DetachChild(child);
    actors->destroyActor(child);
}

// Two indexes are involved: the seat's attachPoint picks a point of the mount, and
// rideOnAttachPointsIndex picks one of the rider. The actor is attached by setRideOn itself,
// without a tick.
TEST_F(EntityActionStates, ARiderSitsOnTheAttachPointOfItsSeatWithItsOwnOrADefaultPoint)
{
    auto mountConfig = configOf("horse.actor");
    // Seat 0 keeps its default and has no attach point. Seat 1 refers to entry 0 of the mount's
    // list, "saddle".
    mountConfig->ridePos.resize(2);
    mountConfig->ridePos[1].attachPoint = 0;
    mountConfig->attachPoints.resize(1);
    mountConfig->attachPoints[0].name = "saddle";
    EntityClient* horse = make(mountConfig);
    EntityClient* camel = make(mountConfig);
    // Marked as prepared so that a rider is attached at once and can be checked right after
    // setRideOn.
    horse->m_actor->m_bPrepared = true;
    camel->m_actor->m_bPrepared = true;
    auto riderConfig = configOf("knight.actor");
    riderConfig->attachPoints.resize(1);
    riderConfig->attachPoints[0].name = "seat";
    struct Case
    {
        std::int32_t ownIndex;
        const char* childPoint;
    };
    // The rider has one point of its own. Index 0 finds "seat"; 1 is past the end and -1 is below
    // the start, and both give the empty default name instead of a failure.
    const Case cases[] = {{0, "seat"}, {1, ""}, {-1, ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ownIndex);
        EntityClient* rider = make(riderConfig);
        rider->rideOnAttachPointsIndex = c.ownIndex;
        rider->setRideOn(horse->getObjID(), 1);
        ASSERT_EQ(rider->m_actor->m_pParentActor, horse->m_actor);
        EXPECT_EQ(rider->m_actor->m_attachPointConfig.name, "saddle");
        EXPECT_EQ(rider->m_actor->m_attachOffsetConfig.name, c.childPoint);

        // Changes mounts without getting off first. The horse must let go of the actor, or it
        // would be a child of two parents.
        rider->setRideOn(camel->getObjID(), 1);
        EXPECT_EQ(rider->m_actor->m_pParentActor, camel->m_actor);
        EXPECT_EQ(horse->m_actor->m_childActors.count(rider->m_actor), 0u);
        rider->setRideOn(0, 0);
        EXPECT_EQ(rider->m_actor->m_pParentActor, nullptr);
    }
    // A seat without attach point, or out of the list, carries no actor.
    EntityClient* walker = make(riderConfig);
    walker->setRideOn(horse->getObjID(), 0);
    EXPECT_EQ(walker->m_actor->m_pParentActor, nullptr);
    walker->setRideOn(horse->getObjID(), 9);
    EXPECT_EQ(walker->m_actor->m_pParentActor, nullptr);
    // Only the actor stays unattached. The ride itself is still recorded, even with seat 9 in a
    // list of two.
    EXPECT_EQ(walker->rideOnId, horse->getObjID());
}

TEST_F(EntityActionStates, OnUpdateActionStateReachesTheScriptsOnlyWithTheSwitch)
{
    EntityClient* entity = makeInMap();
    entity->updateActionState();
    EXPECT_EQ(events(), "");
    entity->config->enableActionUpdateToScript = true;
    // Two updates with the same result give two events, so the event is sent per update and not
    // per change of action.
    entity->updateActionState();
    entity->updateActionState();
    EXPECT_EQ(events(), "onUpdateActionState;onUpdateActionState");
}

class EntityViewChanges : public EntityWorldFixture
{
protected:
    void SetUp() override
    {
        EntityWorldFixture::SetUp();
        host.firstPersonView = true;
        // Both host settings are on for every test here, so a test that wants the opposite
        // switches one off itself.
        host.firstPersonActors = true;
        config = configOf("knight.actor");
        config->firstPRVActorName = "hands.actor";
    }

    std::shared_ptr<QUADRON::EntityConfig> config;
};

// Gives the third-person actor values that a new actor would not have by chance, changes the view
// and looks for them on the other actor. The first argument of viewChange is the new mode, the
// second the old one.
TEST_F(EntityViewChanges, TheFirstPersonActorTakesOverTheLookOfTheLoadedThirdPersonOne)
{
    auto* player = make<QUADRON::EntityClientMainPlayer>(config);
    ZEPH::ActorObject* thirdPerson = player->m_actor;
    thirdPerson->m_bHidden2 = true;
    thirdPerson->m_bPaused = true;
    thirdPerson->m_bAnimRewind = true;
    thirdPerson->m_bEffectRewind = true;
    // The two alphas are kept apart with different numbers: 0.5 must arrive in m_fAlpha and 0.25
    // in m_fPendingAlpha, so a mix-up would show.
    thirdPerson->SetAlpha(0.5f, {});
    thirdPerson->SetActorAlpha(0.25f, {});
    thirdPerson->SetActorScale(Vector3(2.0f, 2.0f, 2.0f));
    thirdPerson->SetTimeScale(1.5f, false);
    thirdPerson->m_abKeyFrameRepeats["wave"] = {2, 5};
    player->m_prevBaseAction = "run";
    player->m_prevUpperAction = "wave";
    player->onGround = false;

    player->viewChange(1, 0);
    ZEPH::ActorObject* firstPerson = player->m_actor;
    ASSERT_NE(firstPerson, thirdPerson);
    EXPECT_EQ(firstPerson->m_actorFileName, "hands.actor");
    EXPECT_TRUE(firstPerson->m_bHidden2);
    EXPECT_TRUE(firstPerson->m_bPaused);
    EXPECT_TRUE(firstPerson->m_bAnimRewind);
    EXPECT_TRUE(firstPerson->m_bEffectRewind);
    EXPECT_FLOAT_EQ(firstPerson->m_fAlpha, 0.5f);
    EXPECT_FLOAT_EQ(firstPerson->m_fPendingAlpha, 0.25f);
    expectVectorNear(firstPerson->getScale(), Vector3(2.0f, 2.0f, 2.0f));
    EXPECT_FLOAT_EQ(firstPerson->m_fTimeScale, 1.5f);
    EXPECT_EQ(firstPerson->m_abKeyFrameRepeats.count("wave"), 1u);
    // The new actor has not played anything yet. The dirty flags are set and the played names
    // emptied, so that the current actions count as new for it.
    EXPECT_TRUE(player->m_baseActionDirty);
    EXPECT_TRUE(player->m_upperActionDirty);
    EXPECT_TRUE(player->m_prevBaseAction.empty());
    EXPECT_TRUE(player->m_prevUpperAction.empty());
    EXPECT_TRUE(player->onGround);
    EXPECT_TRUE(thirdPerson->m_bPositionDirty);
    EXPECT_TRUE(thirdPerson->m_bHidden);

    // Back in the third person from the first-person mode.
    player->viewChange(0, 1);
    // The same pointer returns, so the actor left behind was hidden and kept, not destroyed and
    // loaded again.
    EXPECT_EQ(player->m_actor, thirdPerson);
}

// The switch still happens and the actions are still marked for replay; only the copying of the
// look is left out.
TEST_F(EntityViewChanges, AnActorStillLoadingTakesOverNothing)
{
    auto* player = make<QUADRON::EntityClientMainPlayer>(config);
    ZEPH::ActorObject* thirdPerson = player->m_actor;
    thirdPerson->m_bPaused = true;
    thirdPerson->SetSyncLoad(false);
    player->viewChange(1, 0);
    ASSERT_NE(player->m_actor, thirdPerson);
    EXPECT_FALSE(player->m_actor->m_bPaused);
    EXPECT_TRUE(player->m_baseActionDirty);
    thirdPerson->SetSyncLoad(true);
}

TEST_F(EntityViewChanges, NothingChangesWithoutTheFirstPersonViewOrForAThirdPersonRequestInAnotherMode)
{
    auto* player = make<QUADRON::EntityClientMainPlayer>(config);
    ZEPH::ActorObject* thirdPerson = player->m_actor;
    player->viewChange(1, 0);
    ZEPH::ActorObject* firstPerson = player->m_actor;
    ASSERT_NE(firstPerson, thirdPerson);
    // The change to the first person set the flag, so it is cleared to let the checks below notice
    // a further change.
    player->m_baseActionDirty = false;

    player->viewChange(2, 1);
    EXPECT_EQ(player->m_actor, firstPerson);
    EXPECT_FALSE(player->m_baseActionDirty);
    host.firstPersonView = false;
    // The same call brings back the third-person actor in the first test of this fixture. Here the
    // host's view setting is off, and the first-person actor stays.
    player->viewChange(0, 1);
    EXPECT_EQ(player->m_actor, firstPerson);
    EXPECT_FALSE(player->m_baseActionDirty);
}

TEST_F(EntityViewChanges, AMissingFirstPersonActorIsLoggedOnceAndKeepsTheActor)
{
    ZEPH::MessageRecorder recorder;
    // A plain EntityClient, unlike the main player above, has no first-person actor to switch to,
    // even though its config names one.
    EntityClient* other = make(config);
    ZEPH::ActorObject* actor = other->m_actor;
    other->viewChange(1, 0);
    EXPECT_EQ(other->m_actor, actor);
    EXPECT_FALSE(other->m_baseActionDirty);
    std::vector<std::string> logged;
    // The recorder may also hold messages from making the entity, so only those of viewChange are
    // counted.
    for (const Platform::LogMessage& message : recorder.messages())
        if (message.text.find("Entity::viewChange error!") != std::string::npos)
            logged.push_back(message.text);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("Entity::viewChange error! first prv name = hands.actor ."), std::string::npos)
        << logged[0];
}
}
}
