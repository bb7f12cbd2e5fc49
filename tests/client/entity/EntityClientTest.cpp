/*
 * Exercises the client entity in a real world and under a real entity renderer, with recorded
 * actors and a settable host around them. A test makes entities through the fixture, drives them
 * by moves, actions or ticks, and reads back the fields that they and their actors hold. Time has
 * two separate sources: advanceTicks moves the world's clock, by which move smoothing and action
 * ends are measured, while alpha fades step in the entity's own tick. Tests that need a further
 * singleton create and destroy it themselves.
 */
#include "tests/client/entity/EntityClientTestSupport.h"

#include "client/scene/SceneClient.h"
#include "engine/config/GlobalProperty.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/TessRenderables.h"
#include "logic/world/ObjectConfigManagers.h"

#include <cstring>


namespace EntityClientTest
{
namespace
{
using QUADRON::EntityClient;
using QUADRON::EntityClientMainPlayer;
using ZEPH::Vector3;

// GoogleTest demands a single fixture class per suite name. The namespace blocks further down
// reopen the same unnamed namespace, so their tests share this class and not a second one of the
// same name.
class EntityClients : public EntityWorldFixture
{
};

TEST_F(EntityClients, NewEntityHasItsActorIdleUpperActionAndTheConfigurationsBarColour)
{
    auto config = configOf("knight.actor");
    config->hpBarColor = 7;
    config->prop.maxHp = 40.0f;
    EntityClient* entity = make(config);

    ASSERT_NE(entity->m_actor, nullptr);
    EXPECT_EQ(entity->m_actor, render->getActor(*entity));
    EXPECT_EQ(entity->m_actor->m_actorFileName, "knight.actor");
    EXPECT_FALSE(entity->m_actor->m_bMainActor);
    EXPECT_EQ(entity->getUpperAction(), "idle");
    EXPECT_EQ(entity->getBaseAction(), "");
    // Health starts full, at the configuration's maxHp.
    EXPECT_EQ(entity->curHp, 40.0f);
    EXPECT_EQ(entity->getShowHpColor(), 7);
    // Until a colour is set, the entity reports the configuration's 7. A colour set on the entity
    // takes precedence.
    entity->setShowHpColor(3);
    EXPECT_EQ(entity->getShowHpColor(), 3);
    EXPECT_EQ(entity->getTypeCode(), 3);
    // The renderable part has the culling defaults and its own class name.
    const QUADRON::RenderableBase& renderable = *entity;
    EXPECT_EQ(renderable.getClassName().str(), "EntityClient");
    EXPECT_FALSE(renderable.isCullEnabled());
    EXPECT_EQ(renderable.getScreenSpaceCullStartDis(), 30.0f);
    EXPECT_EQ(renderable.getScreenSpaceCullRatioSQ(), 300.0f);
    EXPECT_EQ(renderable.getViewDistance(), 512.0f);

    EntityClientMainPlayer* player = make<EntityClientMainPlayer>();
    ASSERT_NE(player->m_actor, nullptr);
    EXPECT_TRUE(player->m_actor->m_bMainActor);

    // A configuration that names no actor gives none, not the manager's empty stand-in.
    const std::size_t madeBefore = actors->made.size();
    EntityClient* bare = make(configOf(""));
    EXPECT_EQ(bare->m_actor, nullptr);
    // The renderer keeps a holder even for an entity without an actor, so a holder's presence does
    // not mean that there is an actor to use.
    EXPECT_NE(render->findHolder(*bare), nullptr);
    EXPECT_EQ(actors->made.size(), madeBefore);
}

TEST_F(EntityClients, TheEditorsBoyActorStaysWithTheConfigurationAndMissingSlotsGiveNothing)
{
    auto& configs = world->getEntityConfigManager().configs;
    // Only slot 1 is filled. At the end, 0 is an empty slot within range, 3 is one past the last
    // and -1 lies below the first, and creation has to return null for all three.
    configs.resize(3);
    configs[1] = configOf("");
    world->setEditorType(2);

    EntityClient* first = EntityClient::CreateEntity(1, world.get(), 0, "");
    ASSERT_NE(first, nullptr);
    // CreateEntity bypasses the fixture's make, so the entity is listed by hand for TearDown to
    // remove.
    made.push_back(first);
    EXPECT_EQ(first->m_actor->m_actorFileName, "boy.actor");
    EXPECT_EQ(configs[1]->actorName, "boy.actor");

    // The replacement name now stands in the shared configuration, so the second entity gets the
    // same actor although the editor type is back at 0.
    world->setEditorType(0);
    EntityClient* second = EntityClient::CreateEntity(1, world.get(), 0, "");
    ASSERT_NE(second, nullptr);
    made.push_back(second);
    EXPECT_EQ(second->m_actor->m_actorFileName, "boy.actor");

    EXPECT_EQ(EntityClient::CreateEntity(0, world.get(), 0, ""), nullptr);
    EXPECT_EQ(EntityClient::CreateEntity(3, world.get(), 0, ""), nullptr);
    EXPECT_EQ(EntityClient::CreateEntity(-1, world.get(), 0, ""), nullptr);
}

TEST_F(EntityClients, ChangingTheActorToItsOwnNameKeepsItAndAnotherNameRebuildsIt)
{
    EntityClient* entity = make();
    entity->doChangeActor("knight.actor", false);
    ZEPH::ActorObject* first = entity->m_actor;
    // This entry shows which path was taken: a change to the actor's current name leaves it alone,
    // and a rebuild clears it.
    entity->m_bodyPartColors.insert_or_assign("arm", ZEPH::Color(1.0f, 0.0f, 0.0f, 1.0f));

    EXPECT_FALSE(entity->doChangeActor("knight.actor", true));
    EXPECT_EQ(entity->m_actor, first);
    EXPECT_EQ(entity->m_bodyPartColors.size(), 1u);

    entity->setBaseAction("wave");
    EXPECT_TRUE(entity->doChangeActor("mage.actor", true));
    ASSERT_NE(entity->m_actor, nullptr);
    EXPECT_EQ(entity->m_actor->m_actorFileName, "mage.actor");
    EXPECT_EQ(actors->destroyed.back(), "knight.actor");
    EXPECT_TRUE(entity->m_bodyPartColors.empty());
    EXPECT_EQ(entity->getUpperAction(), "wave");
    EXPECT_TRUE(entity->m_baseActionDirty);
    // The base action finishes within the one tick at the speed of its length in ticks.
    EXPECT_EQ(entity->m_upperActionTicks, 1);
    EXPECT_EQ(entity->m_upperActionEndTick, world->getTickCount() + 1);
    // The fixture gives wave a length of 1.0, which counts as 20 ticks. Squeezed into one tick,
    // that is a speed of 20 / 1 = 20.
    EXPECT_EQ(entity->m_upperActionSpeed, 20.0f);
    // The new actor goes into the entity's existing holder; a second holder would mean that the
    // old one was left behind.
    EXPECT_EQ(render->getHolderCount(), 1u);
}

TEST_F(EntityClients, SetRotationWithTheCurrentAnglesChangesNothingAndNewOnesStartFromZero)
{
    EntityClient* entity = make();
    // The vector carries pitch in x, yaw in y and roll in z.
    entity->setRotation(Vector3(10.0f, 30.0f, 5.0f));
    EXPECT_FLOAT_EQ(entity->getRotationYaw(), 30.0f);
    EXPECT_FLOAT_EQ(entity->getRotationPitch(), 10.0f);
    EXPECT_FLOAT_EQ(entity->getRotationRoll(), 5.0f);

    entity->setRotation(entity->getRotation());
    EXPECT_FLOAT_EQ(entity->getRotationYaw(), 30.0f);

    // New angles replace the old ones and are not added to them: yaw becomes 50, not 80, and the
    // pitch of 10 and roll of 5 are gone.
    entity->setRotation(Vector3(0.0f, 50.0f, 0.0f));
    EXPECT_FLOAT_EQ(entity->getRotationYaw(), 50.0f);
    EXPECT_FLOAT_EQ(entity->getRotationPitch(), 0.0f);
    EXPECT_FLOAT_EQ(entity->getRotationRoll(), 0.0f);
}

TEST_F(EntityClients, RenderYawTakesTheShorterWayOverTheSmoothingTicks)
{
    EntityClient* entity = make();
    entity->setPosition(Vector3(0.0f, 0.0f, 0.0f));
    entity->setRotationYaw(350.0f);
    // From 350 to 10 degrees the shorter way is +20, spread here over 4 ticks. After 2 ticks the
    // yaw is 350 + 20 * 2 / 4 = 360 and x is 4 * 2 / 4 = 2.
    entity->setMove(0, Vector3(4.0f, 0.0f, 0.0f), 10.0f, 0.0f, 4.0f, 0.0f, false);

    EXPECT_FLOAT_EQ(entity->getRenderYaw(0.0f), 350.0f);
    advanceTicks(2);
    EXPECT_FLOAT_EQ(entity->getRenderYaw(0.0f), 360.0f);
    expectVectorNear(entity->getInterpolatedPosition(0.0f), Vector3(2.0f, 0.0f, 0.0f));
    // Five ticks overrun the four of the move, so both values stop at their goal. The yaw stays at
    // 370 and is not wrapped to 10, which would make the drawn entity jump in the middle of a
    // turn.
    advanceTicks(3);
    EXPECT_FLOAT_EQ(entity->getRenderYaw(0.0f), 370.0f);
    expectVectorNear(entity->getInterpolatedPosition(0.5f), Vector3(4.0f, 0.0f, 0.0f));

    // Set directly, an angle is not smoothed.
    entity->setRotationYaw(90.0f);
    EXPECT_FLOAT_EQ(entity->getRenderYaw(0.0f), 90.0f);
}

TEST_F(EntityClients, AMoveOnTheSameVehicleKeepsTheSmoothingOriginRelativeToIt)
{
    EntityClient* vehicle = make();
    vehicle->setPosition(Vector3(10.0f, 0.0f, 0.0f));
    EntityClient* rider = make();
    rider->setPosition(Vector3(11.0f, 0.0f, 0.0f));

    // With a vehicle's id the position is an offset from that vehicle, so the rider lands at 10 +
    // 1 = 11.
    rider->setMove(vehicle->getObjID(), Vector3(1.0f, 0.0f, 0.0f), 0.0f, 0.0f, 2.0f, 0.0f, false);
    expectVectorNear(rider->getPosition(), Vector3(11.0f, 0.0f, 0.0f));
    advanceTicks(2);
    vehicle->setPosition(Vector3(15.0f, 0.0f, 0.0f));
    // The first move has run its two ticks, so the rider sits at offset 1. With the vehicle at 15
    // the new origin is 15 + 1 = 16 and the new goal 15 + 2 = 17.
    rider->setMove(vehicle->getObjID(), Vector3(2.0f, 0.0f, 0.0f), 0.0f, 0.0f, 2.0f, 0.0f, false);
    // The smoothing starts where the rider sat on the vehicle, which has moved on, not where it
    // was in the world.
    expectVectorNear(rider->m_prevPosition, Vector3(16.0f, 0.0f, 0.0f));
    expectVectorNear(rider->getPosition(), Vector3(17.0f, 0.0f, 0.0f));

    // Half way through the second move the vehicle moves again.
    advanceTicks(1);
    vehicle->setPosition(Vector3(20.0f, 0.0f, 0.0f));
    // After one of two ticks the rider is between offsets 1 and 2, at 1.5, so the third move
    // starts from 20 + 1.5 = 21.5.
    rider->setMove(vehicle->getObjID(), Vector3(3.0f, 0.0f, 0.0f), 0.0f, 0.0f, 2.0f, 0.0f, false);
    expectVectorNear(rider->m_prevPosition, Vector3(21.5f, 0.0f, 0.0f));
}

TEST_F(EntityClients, AServerMoveTurnsThePreviousBodyYawByTheSameAmount)
{
    struct Case
    {
        const char* name;
        bool updateBodyYaw;
        bool enableAI;
        bool keepBodyYaw;
        float prevBodyYaw;
        float bodyYaw;
    };
    // The move asks for a yaw of 90 while the body is at 30. In the first case both body yaws turn
    // by 60, from 30 to 90 and from 25 to 85, which keeps the 5 degrees between them. Each of the
    // other cases changes one condition that leaves both untouched, although the entity's own yaw
    // becomes 90 in all of them.
    const Case cases[] = {
        {"moved with the body", true, false, false, 85.0f, 90.0f},
        {"kept by the caller", true, false, true, 25.0f, 30.0f},
        {"an AI entity", true, true, false, 25.0f, 30.0f},
        {"switched off", false, false, false, 25.0f, 30.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto config = configOf("knight.actor");
        config->movementUpdateBodyYaw = c.updateBodyYaw;
        config->enableAI = c.enableAI;
        EntityClient* entity = make(config);
        entity->setPosition(Vector3(0.0f, 0.0f, 0.0f));
        entity->m_prevBodyYaw = 25.0f;
        entity->m_bodyYaw = 30.0f;
        entity->setMove(0, Vector3(1.0f, 0.0f, 0.0f), 90.0f, 0.0f, 2.0f, 0.0f, c.keepBodyYaw);
        EXPECT_FLOAT_EQ(entity->m_prevBodyYaw, c.prevBodyYaw);
        EXPECT_FLOAT_EQ(entity->m_bodyYaw, c.bodyYaw);
        EXPECT_FLOAT_EQ(entity->getRotationYaw(), 90.0f);
    }
}

TEST_F(EntityClients, UpperActionsLastTheirTicksAtTheSpeedThatFillsThem)
{
    struct Case
    {
        const char* action;
        std::int32_t ticks;
        std::int32_t result;
        const char* upperAction;
        std::int32_t upperTicks;
        float speed;
    };
    // The speed is the action's own length divided by the ticks asked for. For wave, with 20
    // ticks, 10 gives 2 and 40 gives 0.5. Any negative count, not just -1, takes the action's own
    // length at speed 1. Zero starts nothing. An action the actor lacks still occupies its ticks,
    // but at speed 0.
    const Case cases[] = {
        {"wave", 0, 0, "idle", 0, 1.0f},
        {"wave", -1, 20, "wave", 20, 1.0f},
        {"wave", 10, 10, "wave", 10, 2.0f},
        {"wave", 40, 40, "wave", 40, 0.5f},
        {"wave", -7, 20, "wave", 20, 1.0f},
        {"unknown", 5, 5, "unknown", 5, 0.0f},
    };
    // The clock is moved off zero so that the end tick proves to be counted from the current tick
    // and not from the world's start.
    advanceTicks(3);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.action) + " " + std::to_string(c.ticks));
        EntityClient* entity = make();
        EXPECT_EQ(entity->updateUpperAction(c.action, c.ticks, false, 120), c.result);
        EXPECT_EQ(entity->getUpperAction(), c.upperAction);
        EXPECT_EQ(entity->m_upperActionTicks, c.upperTicks);
        EXPECT_FLOAT_EQ(entity->m_upperActionSpeed, c.speed);
        // A count of zero leaves the upper action at idle, so there is no end tick or elapsed time
        // to compare.
        if (c.ticks != 0)
        {
            EXPECT_EQ(entity->m_upperActionEndTick, 3 + c.result);
            EXPECT_EQ(entity->m_upperActionElapsedMs, 120);
            EXPECT_EQ(entity->getBaseAction(), c.action);
        }
    }

    EntityClient* looped = make();
    looped->updateUpperAction1("idle", 4, true, 0, true);
    EXPECT_TRUE(looped->m_upperActionLoop);
    EXPECT_TRUE(looped->m_baseActionDirty);
    // Unlike wave in the table above, idle as an upper action is not recorded as the base action.
    EXPECT_EQ(looped->getBaseAction(), "");
    looped->updateUpperAction1("wave", 4, false, 0, true);
    EXPECT_FALSE(looped->m_upperActionLoop);
}

TEST_F(EntityClients, TheMainPlayersFirstPersonActorTakesActionLengthsFromItsThirdPersonOne)
{
    host.firstPersonView = true;
    host.firstPersonActors = true;
    // The hands actor is listed as having no actions, so any action length found while it is shown
    // must come from the other actor.
    actors->skillless.insert("hands.actor");
    auto config = configOf("knight.actor");
    config->firstPRVActorName = "hands.actor";
    EntityClientMainPlayer* player = make<EntityClientMainPlayer>(config);
    ZEPH::ActorObject* thirdPerson = player->m_actor;

    player->viewChange(0, 0);
    ASSERT_NE(player->m_actor, nullptr);
    EXPECT_EQ(player->m_actor->m_actorFileName, "hands.actor");
    EXPECT_TRUE(thirdPerson->m_bHidden);
    EXPECT_EQ(player->m_actor, render->getFirstPersonActor(*player, true));

    // The view mode is set apart from viewChange, which does not alter the host. In view 0 the
    // length comes from the hidden third-person actor, and 20 / 10 gives 2. In view 1 the current
    // actor is asked; it is still the hands, which know no wave, so the speed is 0.
    host.view = 0;
    player->updateUpperAction("wave", 10, false, 0);
    EXPECT_FLOAT_EQ(player->m_upperActionSpeed, 2.0f);
    host.view = 1;
    player->updateUpperAction("wave", 10, false, 0);
    EXPECT_FLOAT_EQ(player->m_upperActionSpeed, 0.0f);

    player->viewChange(0, 1);
    // Going back shows the same actor object again; it was hidden for the time being and not
    // rebuilt.
    EXPECT_EQ(player->m_actor, thirdPerson);
    EXPECT_FALSE(thirdPerson->m_bHidden);

    // Other entities have no first-person actor.
    EntityClient* other = make(config);
    other->viewChange(0, 0);
    EXPECT_NE(other->m_actor, nullptr);
    EXPECT_EQ(other->m_actor->m_actorFileName, "knight.actor");
}

TEST_F(EntityClients, AnEntityOnAnotherActorLineIsNotTicked)
{
    EntityClient* entity = make();
    entity->m_actorLineNumber = 3;
    host.actorLine = 5;
    // The alpha mode drops by one in each tick that really runs, so it serves below as a count of
    // the ticks that were not skipped.
    entity->setAlpha(0.0f, 4);
    entity->tick();
    EXPECT_EQ(entity->m_alphaMode, 4);
    EXPECT_TRUE(entity->isOnOtherActorLine());

    host.actorLine = 3;
    entity->tick();
    EXPECT_EQ(entity->m_alphaMode, 3);
    // An entity with line number -1 belongs to no particular line and is ticked whichever line the
    // host is on.
    entity->m_actorLineNumber = -1;
    host.actorLine = 5;
    entity->tick();
    EXPECT_EQ(entity->m_alphaMode, 2);

    // The main player is on every line.
    EntityClientMainPlayer* player = make<EntityClientMainPlayer>();
    player->m_actorLineNumber = 3;
    EXPECT_FALSE(player->isOnOtherActorLine());
}

TEST_F(EntityClients, AnAlphaFadeCoversAQuarterAThirdAndAHalfOfWhatRemains)
{
    EntityClient* entity = make();
    entity->setAlpha(0.2f, 4);
    EXPECT_FLOAT_EQ(entity->m_actor->m_fAlpha, 1.0f);
    // A negative pending alpha means that none is waiting to be applied. Starting a fade sets
    // none; the first comes with the next tick.
    EXPECT_LT(entity->m_actor->m_fPendingAlpha, 0.0f);
    // The mode is the number of ticks left, and each tick covers 1 / mode of the remaining way.
    // From 1.0 to 0.2 that is 0.8 / 4, then 0.6 / 3, 0.4 / 2 and 0.2 / 1, so every step is 0.2.
    // The fifth tick finds mode 0 and changes nothing.
    const float expected[] = {0.8f, 0.6f, 0.4f, 0.2f, 0.2f};
    for (float alpha : expected)
    {
        entity->tick();
        EXPECT_NEAR(entity->m_actor->m_fPendingAlpha, alpha, 1e-6f);
    }
    EXPECT_EQ(entity->m_alphaMode, 0);

    // With mode 0 the value is pending at once, without waiting for a tick.
    entity->setAlpha(0.5f, 0);
    EXPECT_FLOAT_EQ(entity->m_actor->m_fPendingAlpha, 0.5f);
}

TEST_F(EntityClients, TheMainPlayersMotionDrivesTheRadialBlurWhileItIsOn)
{
    EntityClientMainPlayer* player = make<EntityClientMainPlayer>();
    EntityClient* other = make();
    player->motion = Vector3(3.0f, 4.0f, 0.0f);
    other->motion = Vector3(3.0f, 4.0f, 0.0f);
    // An up vector of length 2 shows that only its direction counts; see the centre's y below.
    host.up = Vector3(0.0f, 2.0f, 0.0f);

    player->tick();
    // The host starts with -1, so this value means that the blur was never set.
    EXPECT_EQ(host.blurStrength, -1.0f);
    host.radialBlur = true;
    other->tick();
    EXPECT_EQ(host.blurStrength, -1.0f);
    // The motion is set again because the player's earlier tick may have changed it.
    player->motion = Vector3(3.0f, 4.0f, 0.0f);
    player->tick();
    // The motion has length 5, and 5 / 100 gives the strength. Its direction is (0.6, 0.8), and
    // the centre moves from 0.5 by half of each part: 0.5 + 0.3 = 0.8 and 0.5 + 0.4 = 0.9. With
    // the up vector's length counted in, y would come to 1.3.
    EXPECT_FLOAT_EQ(host.blurStrength, 0.05f);
    EXPECT_FLOAT_EQ(host.blurCentre.x, 0.8f);
    EXPECT_FLOAT_EQ(host.blurCentre.y, 0.9f);
}

TEST_F(EntityClients, DestructionWithChildActorsAndNoActorLeavesNothing)
{
    EntityClient* entity = make();
    // The entries go in while the actor exists, so that its destruction and then the entity's both
    // meet a filled table.
    entity->m_childActors.insert_or_assign("s_back", EntityClient::ChildActor{"fly", 3, 4});
    entity->m_childActors.insert_or_assign("s_head", EntityClient::ChildActor{"spin", 0, 0});
    // The actor goes first: its release callback leaves the entity without one.
    actors->destroyActor(entity->m_actor);
    EXPECT_EQ(entity->m_actor, nullptr);
    EXPECT_EQ(render->getActor(*entity), nullptr);
    ASSERT_EQ(render->getHolderCount(), 1u);

    world->removeObject(entity);
    world->tick();
    // TearDown calls removeObject on the world for each listed entity, so the list has to be empty
    // once the test has reset the world.
    made.clear();
    world.reset();
    EXPECT_EQ(render->getHolderCount(), 0u);
    EXPECT_TRUE(actors->live.empty());
}

TEST_F(EntityClients, TheRendererGoingFirstLeavesItsEntitiesWithoutActors)
{
    EntityClient* entity = make();
    EntityClientMainPlayer* player = make<EntityClientMainPlayer>();
    // This reverses the usual order, in which the entities go before their renderer.
    destroyRenderers();
    EXPECT_EQ(entity->m_actor, nullptr);
    EXPECT_EQ(player->m_actor, nullptr);
    // Without an actor no action starts, and the alpha fade below stays at mode 2 instead of
    // counting down.
    EXPECT_EQ(entity->updateUpperAction("wave", 10, false, 0), 0);
    entity->setAlpha(0.5f, 2);
    entity->tick();
    EXPECT_EQ(entity->m_alphaMode, 2);
}
}
}

namespace EntityClientTest
{
namespace
{
TEST_F(EntityClients, TheFishingLineIsOneSegmentOfTwoVerticesInALineRenderable)
{
    ZEPH::Singleton<ZEPH::TessManager>::create();
    QUADRON::ObjectRenderManager* manager = QUADRON::ObjectRenderManager::Instance();
    const ZEPH::Vector3 from(1.0f, 2.0f, 3.0f);
    const ZEPH::Vector3 to(4.0f, 5.0f, 6.0f);
    // An invalid point at either end drops the whole segment, so the three calls leave only the
    // last one's two vertices.
    EntityClient::addLineSegment(from, ZEPH::Vector3::INVALID, 0xFF00FF00u);
    EntityClient::addLineSegment(ZEPH::Vector3::INVALID, to, 0xFF00FF00u);
    EntityClient::addLineSegment(from, to, 0xFF00FF00u);

    ZEPH::LineRenderable* line = manager->getLineRenderable(0);
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->vertexCount, 2);
    EXPECT_EQ(line->segmentCount, 1);
    // Mirrors one vertex in the line's buffer: three floats and a 32-bit colour, 16 bytes in all.
    // The assertion ties it to the renderable's stride, because the copy below would read shifted
    // values if the two differed.
    struct Vertex
    {
        float xyz[3];
        std::uint32_t colour;
    };
    static_assert(sizeof(Vertex) == ZEPH::LineRenderable::VertexStride);
    Vertex written[2];
    std::memcpy(written, line->vertices, sizeof(written));
    EXPECT_EQ(written[0].xyz[0], 1.0f);
    EXPECT_EQ(written[0].xyz[2], 3.0f);
    EXPECT_EQ(written[1].xyz[1], 5.0f);
    EXPECT_EQ(written[0].colour, 0xFF00FF00u);
    EXPECT_EQ(written[1].colour, 0xFF00FF00u);

    manager->clear();
    ZEPH::Singleton<ZEPH::TessManager>::destroy();
    // Without a tess manager there is no renderable to write into.
    EntityClient::addLineSegment(from, to, 0xFF00FF00u);
}
}
}

namespace EntityClientTest
{
namespace
{
TEST_F(EntityClients, ARiderPlaysItsActionTableEntryForTheRiddenEntitysBaseAction)
{
    EntityClient* horse = make();
    horse->setBaseAction("gallop");
    struct Case
    {
        const char* name;
        std::map<ZEPH::String, ZEPH::String> actions;
        const char* baseAction;
    };
    // The horse plays gallop, so the rider looks for a gallop entry and then for base. An entry
    // that is present but empty makes the rider take over the name gallop itself, and does not
    // fall through to base. With an empty table the rider's base action is left as it was.
    const Case cases[] = {
        {"its entry", {{"gallop", "ride_fast"}, {"base", "ride"}}, "ride_fast"},
        {"the base entry", {{"trot", "ride_slow"}, {"base", "ride"}}, "ride"},
        {"an empty entry", {{"gallop", ""}}, "gallop"},
        {"no table", {}, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EntityClient* rider = make();
        rider->rideOnId = horse->getObjID();
        rider->m_actions = c.actions;
        rider->lateTick();
        EXPECT_EQ(rider->getBaseAction(), c.baseAction);
        // The late tick after construction tests what stands underfoot once.
        EXPECT_FALSE(rider->m_positionSetByServer);
    }
    EntityClient* walker = make();
    // The table is consulted only while riding; on foot even the base entry has no effect.
    walker->m_actions = {{"base", "ride"}};
    walker->lateTick();
    EXPECT_EQ(walker->getBaseAction(), "");
    // An action of its own the rider is told to keep.
    EntityClient* sitter = make();
    sitter->rideOnId = horse->getObjID();
    sitter->m_actions = {{"gallop", "ride_fast"}};
    // Listing wave_hat here keeps the late tick from replacing it with ride_fast, which the gallop
    // entry would otherwise give.
    sitter->m_ignoreCheckSelfBaseActions = {{"wave_hat", ""}};
    sitter->setBaseAction("wave_hat");
    sitter->lateTick();
    EXPECT_EQ(sitter->getBaseAction(), "wave_hat");
}

TEST_F(EntityClients, SwimmersAndFliersMoveAlongTheCamerasPitch)
{
    struct Case
    {
        const char* name;
        bool swim;
        float fly;
        ZEPH::Vector3 wish;
        float y;
    };
    // A camera pitch of 30 turns forward movement downwards for the swimmer and the flier, while
    // the walker keeps the 0.2 it asked for. The last wish has no horizontal part to tilt, so even
    // a swimmer keeps its 0.2.
    const Case cases[] = {
        {"a swimmer", true, 0.0f, ZEPH::Vector3(1.0f, 0.2f, 0.0f), -0.15f},
        {"a flier", false, 2.0f, ZEPH::Vector3(1.0f, 0.2f, 0.0f), -1.0f},
        {"a walker", false, 0.0f, ZEPH::Vector3(1.0f, 0.2f, 0.0f), 0.2f},
        {"straight up", true, 0.0f, ZEPH::Vector3(0.0f, 0.2f, 0.0f), 0.2f},
    };
    host.pitch = 30.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EntityClient* entity = make();
        entity->forceSwimMode = c.swim;
        entity->flyMode = c.fly;
        entity->tryMove(c.wish, ZEPH::Vector3(0.0f, 0.0f, 1.0f));
        EXPECT_NEAR(entity->lastWishMove.y, c.y, 1e-5f);
    }
}
}
}

namespace EntityClientTest
{
namespace
{
TEST_F(EntityClients, AChangedConfigurationRebuildsTheActorUnlessTheEntityNamesItsOwn)
{
    auto config = configOf("knight.actor");
    EntityClient* follower = make(config);
    // The fourth constructor argument names an actor for this entity alone, and it wins over the
    // configuration's name.
    EntityClient* own = new EntityClient(config, world.get(), nextId++, "own.actor");
    made.push_back(own);
    EXPECT_EQ(own->m_actor->m_actorFileName, "own.actor");
    ZEPH::ActorObject* kept = own->m_actor;

    // Both entities share this configuration object, so one assignment changes the name for both;
    // applyConfig is what makes each of them act on it.
    config->actorName = "paladin.actor";
    follower->applyConfig();
    own->applyConfig();
    ASSERT_NE(follower->m_actor, nullptr);
    EXPECT_EQ(follower->m_actor->m_actorFileName, "paladin.actor");
    EXPECT_EQ(render->getActor(*follower), follower->m_actor);
    EXPECT_EQ(own->m_actor, kept);
    // Two live actors mean that the follower's old knight was destroyed and not just replaced.
    EXPECT_EQ(actors->live.size(), 2u);
}
}
}

namespace EntityClientTest
{
namespace
{
TEST_F(EntityClients, AStaticEntityFadesOutBetweenItsAlphaDistanceAndItsViewDistance)
{
    ZEPH::GlobalProperty* properties = ZEPH::Singleton<ZEPH::GlobalProperty>::create();
    properties->setBoolProperty("EnableEntityDistanceAlpha", true);
    host.camera = Vector3(0.0f, 0.0f, 0.0f);
    struct Case
    {
        const char* name;
        bool isStatic;
        std::int32_t viewDistance;
        float x;
        float alpha; // negative: left alone
    };
    // The camera is at the origin, so x is the distance, and the fade starts at 20. Half way is
    // (40 - 30) / (40 - 20) = 0.5. A view distance of 20 leaves a fade of no width, which must
    // give 0 and not divide by zero; one of 10 ends before the fade starts, and alpha is left
    // alone.
    const Case cases[] = {
        {"inside the fade start", true, 40, 10.0f, 1.0f},
        {"half way", true, 40, 30.0f, 0.5f},
        {"beyond the view distance", true, 40, 50.0f, 0.0f},
        {"a fade that starts at the view distance", true, 20, 25.0f, 0.0f},
        {"an entity that moves", false, 40, 30.0f, -1.0f},
        {"a view distance short of the fade start", true, 10, 5.0f, -1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto config = configOf("rock.actor");
        config->viewDistance = c.viewDistance;
        config->alphaDistance = 20;
        EntityClient* entity = make(config);
        entity->isStaticEntity = c.isStatic;
        entity->setPosition(Vector3(c.x, 0.0f, 0.0f));
        entity->tick();
        if (c.alpha < 0.0f)
            EXPECT_LT(entity->m_actor->m_fPendingAlpha, 0.0f);
        else
            EXPECT_FLOAT_EQ(entity->m_actor->m_fPendingAlpha, c.alpha);
    }

    // This is the half-way case again, which gave 0.5, now with only the property switched off.
    properties->setBoolProperty("EnableEntityDistanceAlpha", false);
    auto config = configOf("rock.actor");
    config->viewDistance = 40;
    config->alphaDistance = 20;
    EntityClient* off = make(config);
    off->isStaticEntity = true;
    off->setPosition(Vector3(30.0f, 0.0f, 0.0f));
    off->tick();
    EXPECT_LT(off->m_actor->m_fPendingAlpha, 0.0f);
    ZEPH::Singleton<ZEPH::GlobalProperty>::destroy();
}
}
}

namespace EntityClientTest
{
namespace
{
TEST_F(EntityClients, AnEntityTheServerNeverMovedIsDrawnWhereItIs)
{
    EntityClient* entity = make();
    entity->setPosition(Vector3(3.0f, 4.0f, 5.0f));
    expectVectorNear(entity->getInterpolatedPosition(0.0f), Vector3(3.0f, 4.0f, 5.0f));
    // getRenderPosition takes the partial tick from the host, where getInterpolatedPosition is
    // handed it.
    host.partial = 0.5f;
    expectVectorNear(entity->getRenderPosition(), Vector3(3.0f, 4.0f, 5.0f));

    // Nor is a move smoothed over no ticks.
    entity->setMove(0, Vector3(6.0f, 4.0f, 5.0f), 0.0f, 0.0f, 0.0f, 0.5f, false);
    expectVectorNear(entity->getInterpolatedPosition(0.5f), Vector3(6.0f, 4.0f, 5.0f));
}
}
}

namespace EntityClientTest
{
namespace
{
TEST_F(EntityClients, OnlyTheEditorFindsEntitiesInTheClientScene)
{
    QUADRON::SceneClient scene(1, nullptr, world.get());
    EntityClient* played = make();
    played->setScene(&scene);
    EXPECT_FALSE(scene.hasRenderable(played));
    // The scene is a local of this test, while the entities live until TearDown. Each one has to
    // leave the scene before it goes out of scope.
    played->setScene(nullptr);

    world->setEditor(true);
    EntityClient* edited = make();
    edited->setScene(&scene);
    EXPECT_TRUE(scene.hasRenderable(edited));
    edited->setScene(nullptr);
    EXPECT_FALSE(scene.hasRenderable(edited));
}
}
}

namespace EntityClientTest
{
namespace
{
// A death at the world's first tick is a death: tick 0 is no "alive" mark.
TEST_F(EntityClients, DeathIsKeptFromTheFirstTickOnUntilTheEntityLivesAgain)
{
    EntityClient* entity = make();
    EXPECT_FALSE(entity->isDead());
    ASSERT_EQ(entity->getTickCount(), 0u);
    entity->setDead(true);
    EXPECT_TRUE(entity->isDead());
    EXPECT_EQ(entity->m_deadTick, 0);
    entity->setDead(false);
    EXPECT_FALSE(entity->isDead());
    advanceTicks(3);
    entity->setDead(true);
    EXPECT_EQ(entity->m_deadTick, 3);
    // Resetting the entity's data ends the death as well, with no setDead(false) before it.
    entity->resetData();
    EXPECT_FALSE(entity->isDead());
}
}
}
