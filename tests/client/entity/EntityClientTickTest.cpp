/*
 * Puts client entities into a test world, runs their tick, late tick and visibility query, and
 * compares the state left behind with worked values. A recording control and a recording player
 * push snapshots into one shared vector during the tick, so the order of its steps can be read
 * from the entries. The fixture adds two block kinds and a physics map to the base world; entities
 * must leave that map before it is destroyed, and the map must go before the world. Tables of
 * cases build a fresh entity per case, so no case inherits state from the one before.
 */
#include "tests/client/entity/EntityClientTestSupport.h"

#include "client/entity/ControlBase.h"
#include "client/scene/SceneClient.h"
#include "logic/physics/ColliderShapes.h"
#include "logic/world/BasePart.h"
#include "logic/world/BlockConfigManager.h"
#include "logic/world/RootStaticPart.h"
#include "tests/logic/physics/BlockMap.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <functional>
#include <string>
#include <vector>

namespace EntityClientTest
{
namespace
{
using QUADRON::EntityClient;
using QUADRON::EntityClientMainPlayer;
using ZEPH::Vector3;

// What one step of the tick saw of the steps before and after it.
struct Seen
{
    // Which recorder made the entry: "control" or "actions".
    std::string step;
    float blurStrength;
    Vector3 position;
    float prevBodyYaw;
    float alpha;
};

// A pending alpha below zero means that none is waiting, so the actor's current alpha is read
// instead. The result is the alpha the entity last asked for, whether or not the actor has taken
// it over yet.
float pendingAlpha(const EntityClient& entity)
{
    return entity.m_actor->m_fPendingAlpha >= 0.0f ? entity.m_actor->m_fPendingAlpha : entity.m_actor->m_fAlpha;
}

// Stands in for the player's control and takes a snapshot at the moment the entity's tick calls
// it. It holds references, so the vector and the host must outlive it.
class RecordingControl final : public QUADRON::ControlBase
{
public:
    RecordingControl(std::vector<Seen>& seen, const TestHost& host) : m_seen(seen), m_host(host) {}
    void tick() override
    {
        const EntityClient& entity = *getEntity();
        m_seen.push_back({"control", m_host.blurStrength, entity.getPosition(), entity.m_prevBodyYaw, pendingAlpha(entity)});
    }

private:
    std::vector<Seen>& m_seen;
    const TestHost& m_host;
};

// Takes its snapshot before handing over to the real updateActionState, so the entry shows what
// the earlier steps of the tick left and nothing of the action choice itself.
class RecordingPlayer final : public EntityClientMainPlayer
{
public:
    using EntityClientMainPlayer::EntityClientMainPlayer;
    void updateActionState() override
    {
        seen->push_back({"actions", host->blurStrength, getPosition(), m_prevBodyYaw, pendingAlpha(*this)});
        EntityClientMainPlayer::updateActionState();
    }
    // Both pointers must be set before the first tick, since updateActionState uses them without a
    // null check.
    std::vector<Seen>* seen = nullptr;
    const TestHost* host = nullptr;
};

class EntityClientTicks : public EntityWorldFixture
{
protected:
    void SetUp() override
    {
        EntityWorldFixture::SetUp();
        world->setBlockConfigManager(std::make_unique<QUADRON::BlockConfigManager>(world.get()));
        lua_State* L = world->getLuaState();
        // An empty table registers SolidBlock with default settings. PassableBlock below differs
        // from it in collidableWithObj alone, so a different result for the two comes from that
        // setting.
        ASSERT_EQ(luaL_dostring(L, "return {}"), LUA_OK);
        ASSERT_TRUE(world->getBlockConfigManager()->loadBlockConfig(L, SolidBlock, -1, false));
        // loadBlockConfig reads the table at index -1 and the test clears the stack afterwards, so
        // each load starts from an empty one.
        lua_settop(L, 0);
        ASSERT_EQ(luaL_dostring(L, "return {collidableWithObj = false}"), LUA_OK);
        ASSERT_TRUE(world->getBlockConfigManager()->loadBlockConfig(L, PassableBlock, -1, false));
        lua_settop(L, 0);
        map = std::make_unique<PhysicsTest::BlockMap>(1, world.get());
    }
    void TearDown() override
    {
        // Takes the entities out of the map while it still exists; they belong to the world and
        // live on until the base teardown.
        for (QUADRON::Object* object : made)
            object->setMapID(0);
        // The map goes before the world whose scenes it holds.
        map.reset();
        EntityWorldFixture::TearDown();
    }

    // An entity with a box collider, in the map at the position.
    EntityClient* placed(const Vector3& position)
    {
        auto config = configOf("knight.actor");
        config->collision = true;
        // The box is given by half extents, so it is 1.8 high. Raising its centre by 0.9 puts its
        // bottom at the entity's feet: an entity at y 60 has its top at 61.8.
        config->collider = QUADRON::ColliderConfig(QUADRON::ColliderShapes::makeBox(btVector3(0.3f, 0.9f, 0.3f)),
                                                   btTransform(btQuaternion::getIdentity(), btVector3(0.0f, 0.9f, 0.0f)));
        EntityClient* entity = make(config);
        entity->setPosition(position);
        map->joinObject(entity);
        // Left set, the flag would make the first late tick outside the editor test again what is
        // underfoot and replace the target a case has put there.
        entity->m_positionSetByServer = false;
        return entity;
    }

    static constexpr std::uint32_t SolidBlock = 1;
    static constexpr std::uint32_t PassableBlock = 2;
    std::unique_ptr<PhysicsTest::BlockMap> map;
};

// Runs the same steps in both modes: the scene's list of renderables depends on the editor flag,
// the scale on the actor does not.
TEST_F(EntityClientTicks, OnlyTheEditorPutsEntitiesInTheSceneWhileScaleReachesTheActorInEveryMode)
{
    for (const bool editor : {false, true})
    {
        SCOPED_TRACE(editor ? "editor" : "play");
        world->setEditor(editor);
        QUADRON::SceneClient scene(1, nullptr, world.get());
        EntityClient* entity = make();
        entity->setScene(&scene);
        EXPECT_EQ(scene.hasRenderable(entity), editor);
        entity->setScale(Vector3(2.0f, 3.0f, 4.0f));
        expectVectorNear(entity->m_actor->m_userScale, Vector3(2.0f, 3.0f, 4.0f));
        // The scene is local to this pass of the loop while the entity lives until the teardown,
        // so the entity must let go of it here.
        entity->setScene(nullptr);
        EXPECT_FALSE(scene.hasRenderable(entity));
    }
}

// Gives one tick several jobs at once, a motion, a yaw freeze, a forced move and a fade, each with
// its own visible number. The two snapshots then tell which jobs were done before the control ran
// and which before the action choice.
TEST_F(EntityClientTicks, TheTickRunsItsStepsInOrderAndAForcedMoveReachesItsTargetInTime)
{
    std::vector<Seen> seen;
    RecordingPlayer* player = make<RecordingPlayer>();
    player->seen = &seen;
    player->host = &host;
    RecordingControl control(seen, host);
    control.attach(player);
    player->setControl(&control);
    // The local player is ticked on any line.
    player->m_actorLineNumber = 2;
    host.actorLine = 1;
    host.radialBlur = true;
    // The motion has length 5, and the blur strength expected below is 0.05, a hundredth of that.
    // The position expected after the tick shows that this motion does not carry the player along.
    player->motion = Vector3(3.0f, 4.0f, 0.0f);
    // With the yaw frozen, the previous yaw of 5 catches up with the current 10, so no turn is
    // left between the two. The control still sees 5, the action choice already 10.
    player->prop.stopChangeYaw = 1;
    player->m_bodyYaw = 10.0f;
    player->m_prevBodyYaw = 5.0f;
    // A fade from 1 to 0.5 in 10 ticks takes 0.05 a tick, hence 0.95 after the first.
    player->setAlpha(0.5f, 10);
    player->isSimpleMove = true;
    player->forceTargetPos = Vector3(4.0f, 0.0f, 0.0f);
    // Four units in four ticks make one unit a tick, hence x 1 after the first tick.
    player->forceTime = 4;
    const std::int32_t normalTicks = world->normalEntityTickCount;

    player->tick();
    // Two entries mean that one tick calls each recorder once. The check must stop the test on
    // failure, as the lines below index both entries.
    ASSERT_EQ(seen.size(), 2u);
    // The motion is published before the control runs; the yaw freeze and the forced move come
    // before the action choice, the fade after it.
    EXPECT_EQ(seen[0].step, "control");
    EXPECT_FLOAT_EQ(seen[0].blurStrength, 0.05f);
    EXPECT_FLOAT_EQ(seen[0].prevBodyYaw, 5.0f);
    expectVectorNear(seen[0].position, Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(seen[1].step, "actions");
    EXPECT_FLOAT_EQ(seen[1].prevBodyYaw, 10.0f);
    expectVectorNear(seen[1].position, Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(seen[1].alpha, 1.0f);
    EXPECT_NEAR(pendingAlpha(*player), 0.95f, 1e-6f);
    EXPECT_EQ(world->normalEntityTickCount, normalTicks + 1);

    // Nine more ticks make ten in all. The forced move is over after four and must then hold at x
    // 4, while the fade needs all ten to arrive at 0.5 and reset its mode to 0.
    for (std::int32_t tick = 1; tick < 10; ++tick)
    {
        advanceTicks(1);
        player->tick();
    }
    expectVectorNear(player->getPosition(), Vector3(4.0f, 0.0f, 0.0f));
    EXPECT_NEAR(pendingAlpha(*player), 0.5f, 1e-6f);
    EXPECT_EQ(player->m_alphaMode, 0);
    // The control is a local of this test and the player outlives it, so the pointer is cleared
    // before it would dangle.
    player->setControl(nullptr);

    // Another entity on line 2 while the current line is 1 is not ticked at all.
    EntityClient* other = make();
    other->m_actorLineNumber = 2;
    other->setAlpha(0.5f, 10);
    other->tick();
    // A tick that ran would have taken one step of the fade, so an untouched 10 shows that the
    // whole tick was passed over.
    EXPECT_EQ(other->m_alphaMode, 10);
}

// Tries the two jobs of the late tick one after the other: first the end of a walk, which needs
// both the smoothing to be over and the position to be unchanged, then the single re-test of what
// is underfoot.
TEST_F(EntityClientTicks, TheLateTickEndsTheWalkOfAStillEntityAndRetestsUnderfootOnceOutsideTheEditor)
{
    EntityClient* walker = make();
    walker->isMoving = true;
    // Smoothing that starts at tick 0 and lasts 2 ticks is still running at the first late tick
    // and over after advanceTicks(2). From then on the position alone decides.
    walker->m_moveStartTick = 0.0f;
    walker->m_moveSmoothTicks = 2.0f;
    walker->m_positionSetByServer = false;
    walker->lateTick();
    EXPECT_TRUE(walker->isMoving) << "the server's move is still being smoothed";
    advanceTicks(2);
    walker->setPosition(Vector3(1.0f, 0.0f, 0.0f));
    walker->lateTick();
    EXPECT_TRUE(walker->isMoving) << "it moved since the last test";
    // Makes (1, 0, 0) the position to compare with, so the next late tick finds the entity still
    // and ends the walk.
    walker->recordPosition();
    walker->lateTick();
    EXPECT_FALSE(walker->isMoving);

    for (const bool editor : {false, true})
    {
        SCOPED_TRACE(editor ? "editor" : "play");
        world->setEditor(editor);
        // A new entity has m_positionSetByServer set without the test's doing, which is what calls
        // for the re-test.
        EntityClient* moved = make();
        const QUADRON::TestTarget block = QUADRON::TestTarget::ofBlock({0, 0, 0});
        moved->collidableUnderfoot.target = block;
        moved->lateTick();
        // Out of any map the re-test finds nothing underfoot.
        EXPECT_EQ(moved->collidableUnderfoot.target.getKind(), editor ? block.getKind() : 0);
        // Outside the editor the re-test uses up the flag. In the editor the flag and the target
        // are both left alone.
        EXPECT_EQ(moved->m_positionSetByServer, editor);
        // Puts the target back and repeats the late tick: with the flag spent, a second re-test
        // would show as a lost target.
        moved->collidableUnderfoot.target = block;
        moved->lateTick();
        EXPECT_EQ(moved->collidableUnderfoot.target.getKind(), block.getKind()) << "once per server move";
    }
}

// Each case changes a default entity in one respect and expects either a height 0.03 above the
// surface it stands on or the constant for a hidden shadow.
TEST_F(EntityClientTicks, TheDropShadowFollowsWhatTheEntityStandsOnUnlessSomethingHidesIt)
{
    constexpr float Hidden = EntityClient::HiddenShadowHeight;
    ASSERT_TRUE(map->setBlockIdSimple({0, 64, 0}, SolidBlock));
    ASSERT_TRUE(map->setBlockIdSimple({3, 64, 0}, PassableBlock));
    // A collision object whose top is at y 61, under the entity at x 10.
    auto box = std::make_shared<btCollisionObject>();
    auto boxShape = QUADRON::ColliderShapes::makeBox(btVector3(0.5f, 0.5f, 0.5f));
    box->setCollisionShape(boxShape.get());
    box->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(10.5f, 60.5f, 0.5f)));
    map->addCollisionObject(box);
    EntityClient* carrier = placed(Vector3(20.5f, 60.0f, 0.5f));
    // Puts tick 5, the death tick of the last case, at least 25 ticks into the past.
    advanceTicks(30);

    struct Case
    {
        const char* name;
        // Applied after the defaults of the loop, so it can undo any of them.
        std::function<void(EntityClient&)> set;
        float height;
        // Whether this late tick adds one to the world's count. Standing on the bare collision
        // object is the one case that does not.
        bool counted;
    };
    // The block fills y 64 to 65, so an entity at y 65 has its feet on the top and its shadow
    // belongs at 65.03.
    const auto onBlock = [](EntityClient& e) { e.collidableUnderfoot.target = QUADRON::TestTarget::ofBlock({0, 64, 0}); };
    const Case cases[] = {
        {"on a block that carries shadows", onBlock, 65.03f, true},
        {"on a block that does not",
         [](EntityClient& e) {
             // Moves the entity over the passable block as well, so its position and its target
             // agree.
             e.setPosition(Vector3(3.5f, 65.0f, 0.5f));
             e.collidableUnderfoot.target = QUADRON::TestTarget::ofBlock({3, 64, 0});
         },
         1.03f, true},
        {"on a block with the hide attribute",
         [&](EntityClient& e) {
             // This case and the later ones that call onBlock start from a target that gives 65.03
             // by itself. A hidden shadow can therefore come only from the one thing changed next.
             onBlock(e);
             e.prop.hide = 1;
         },
         Hidden, true},
        {"on an entity",
         [&](EntityClient& e) {
             e.collidableUnderfoot.target = QUADRON::TestTarget::fromInstance(carrier);
             // The carrier's feet are at 60 and its box is 1.8 high, so its top is at 61.8 and the
             // shadow lies at 61.83.
             e.collidableUnderfoot.position = Vector3(0.5f, 61.8f, 0.5f);
         },
         61.83f, true},
        {"on a collision object the ray finds",
         [&](EntityClient& e) {
             // The feet are 0.2 above the box's top of 61. The expected 61.03 is thus measured
             // from the surface; measured from the feet it would be 61.23.
             e.setPosition(Vector3(10.5f, 61.2f, 0.5f));
             e.collidableUnderfoot.target = QUADRON::TestTarget::ofObject(box.get());
         },
         61.03f, false},
        {"on nothing", [](EntityClient&) {}, Hidden, true},
        {"without a shadow effect",
         [&](EntityClient& e) {
             onBlock(e);
             e.m_actor->m_pShadowEffect = nullptr;
         },
         Hidden, true},
        {"with its actor hidden",
         [&](EntityClient& e) {
             onBlock(e);
             e.m_actor->m_bHidden = true;
         },
         Hidden, true},
        {"outside the camera's frustum",
         [&](EntityClient& e) {
             onBlock(e);
             e.m_actor->m_bInView = false;
         },
         Hidden, true},
        {"with awayEffectShadow",
         [&](EntityClient& e) {
             onBlock(e);
             e.config->awayEffectShadow = true;
         },
         Hidden, true},
        {"invisible",
         [&](EntityClient& e) {
             onBlock(e);
             e.m_invisible = true;
         },
         Hidden, true},
        {"too far from the camera",
         [&](EntityClient& e) {
             onBlock(e);
             // The camera stays at z 0.5, so the entity is 500 units away from it along z, while
             // its underfoot target is still the block.
             e.setPosition(Vector3(0.5f, 65.0f, 500.5f));
         },
         Hidden, true},
        {"dead past its hide time",
         [&](EntityClient& e) {
             onBlock(e);
             e.m_deadTick = 5;
         },
         Hidden, true},
    };
    // Any live pointer stands for the effect: the actor only asks whether it has one.
    auto* someEffect = reinterpret_cast<ZEPH::EffectSystem*>(&host);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EntityClient* entity = placed(Vector3(0.5f, 65.0f, 0.5f));
        host.camera = Vector3(0.5f, 70.0f, 0.5f);
        // An effect and being in view are both needed for a shadow to show, so they are set before
        // the case, which may take either away.
        entity->m_actor->m_pShadowEffect = someEffect;
        entity->m_actor->m_bInView = true;
        c.set(*entity);
        // Read anew for each case, since the count keeps growing over the loop.
        const std::int32_t lateTicks = world->normalEntityLateTickCount;
        entity->lateTick();
        EXPECT_NEAR(entity->m_actor->m_fShadowHeight, c.height, 1e-4f);
        EXPECT_EQ(world->normalEntityLateTickCount, lateTicks + (c.counted ? 1 : 0));
        // The pointer really leads to the test host, so the actor must not keep it beyond the
        // case.
        entity->m_actor->m_pShadowEffect = nullptr;
    }
}

// Players and other entities get different map limits, 30 and 10, so a distance of 20 tells the
// two apart. The remaining cases hide an entity that is near enough by its own state.
TEST_F(EntityClientTicks, VisibilityFollowsTheMapsLimitForPlayersAndOthersApartAndTheEntitysOwnState)
{
    lua_State* L = world->getLuaState();
    ASSERT_EQ(luaL_dostring(L, "return {mapViewDisCfg = {player = 30, monster = 10}}"), LUA_OK);
    map->readViewDistanceConfig(L, -1);
    lua_settop(L, 0);
    // At least 30 ticks have now passed, so a death at tick 5 lies 10 ticks further back than one
    // at tick 15. The hide time falls between those two ages.
    advanceTicks(30);
    struct Case
    {
        const char* name;
        bool player;
        float distance;
        std::function<void(EntityClient&)> set;
        bool visible;
    };
    const auto nothing = [](EntityClient&) {};
    // The view distance case puts a player at 20, within the map's 30 but past its own 15: the
    // smaller of the two limits wins.
    const Case cases[] = {
        {"another entity within its limit", false, 9.0f, nothing, true},
        {"another entity past its limit", false, 11.0f, nothing, false},
        {"a player past the entity limit within its own", true, 20.0f, nothing, true},
        {"a player past its limit", true, 31.0f, nothing, false},
        {"past its view distance", true, 20.0f, [](EntityClient& e) { e.config->viewDistance = 15; }, false},
        {"invisible", false, 1.0f, [](EntityClient& e) { e.m_invisible = true; }, false},
        {"removed", false, 1.0f, [](EntityClient& e) { e.setRemoved(true); }, false},
        {"out of its map", false, 1.0f, [](EntityClient& e) { e.setMapID(0); }, false},
        {"at no position", false, 1.0f, [](EntityClient& e) { e.setPosition(Vector3::INVALID); }, false},
        {"dead within its hide time", false, 1.0f, [](EntityClient& e) { e.m_deadTick = 15; }, true},
        {"dead past its hide time", false, 1.0f, [](EntityClient& e) { e.m_deadTick = 5; }, false},
    };
    host.camera = Vector3(0.0f, 0.0f, 0.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EntityClient* entity = placed(Vector3(c.distance, 0.0f, 0.0f));
        entity->setPlayerFlag(c.player);
        // Runs last, so that placing and flagging the entity cannot overwrite what the case sets
        // up.
        c.set(*entity);
        EXPECT_EQ(entity->isVisible(), c.visible);
        // Undoes the "removed" case, so the entity reaches the teardown as an ordinary one.
        entity->setRemoved(false);
    }
}

// Tests each limit at the exact distance and a quarter unit beyond it, and reaches the player
// limit by three routes: the flag, the logic member and the main player's type.
TEST_F(EntityClientTicks, EachKindIsVisibleUpToItsLimitsInclusiveWhicheverWayItIsAPlayer)
{
    lua_State* L = world->getLuaState();
    ASSERT_EQ(luaL_dostring(L, "return {mapViewDisCfg = {player = 30, monster = 10}}"), LUA_OK);
    map->readViewDistanceConfig(L, -1);
    lua_settop(L, 0);
    // A second map limits neither kind: the player's limit is not given, the others' is 0.
    PhysicsTest::BlockMap unlimited(2, world.get());
    ASSERT_EQ(luaL_dostring(L, "return {mapViewDisCfg = {monster = 0}}"), LUA_OK);
    unlimited.readViewDistanceConfig(L, -1);
    lua_settop(L, 0);
    enum Kind
    {
        Other,
        Flagged,
        LogicPlayer,
        MainPlayer
    };
    struct Case
    {
        const char* name;
        QUADRON::MapInstance* in;
        Kind kind;
        // 64 is above both map limits, so the map decides. 20 is below the player limit of 30, so
        // the entity's own distance decides, and on the unlimited map it is the one limit left.
        std::int32_t viewDistance;
        float distance;
        bool visible;
    };
    // Quarter units are exact in a float, so 10.0 against 10.25 tests the comparison itself and
    // not rounding.
    const Case cases[] = {
        {"another entity at its limit", map.get(), Other, 64, 10.0f, true},
        {"another entity just past it", map.get(), Other, 64, 10.25f, false},
        {"a flagged player at its limit", map.get(), Flagged, 64, 30.0f, true},
        {"a flagged player just past it", map.get(), Flagged, 64, 30.25f, false},
        {"a logic player between the limits", map.get(), LogicPlayer, 64, 20.0f, true},
        {"a logic player just past its limit", map.get(), LogicPlayer, 64, 30.25f, false},
        {"the main player between the limits", map.get(), MainPlayer, 64, 20.0f, true},
        {"the main player just past its limit", map.get(), MainPlayer, 64, 30.25f, false},
        {"a player at its own view distance", map.get(), Flagged, 20, 20.0f, true},
        {"a player just past its own view distance", map.get(), Flagged, 20, 20.25f, false},
        {"another entity unlimited by a zero limit", &unlimited, Other, 64, 64.0f, true},
        {"another entity past its own view distance there", &unlimited, Other, 64, 64.25f, false},
        {"a player unlimited by no limit", &unlimited, Flagged, 64, 64.0f, true},
        {"the main player past its own view distance there", &unlimited, MainPlayer, 64, 64.25f, false},
    };
    host.camera = Vector3(0.0f, 0.0f, 0.0f);
    std::vector<EntityClient*> joined;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto config = configOf("knight.actor");
        config->viewDistance = c.viewDistance;
        EntityClient* entity = c.kind == MainPlayer ? make<EntityClientMainPlayer>(config) : make(config);
        entity->setPosition(Vector3(0.0f, 0.0f, c.distance));
        c.in->joinObject(entity);
        entity->setPlayerFlag(c.kind == Flagged);
        // The qualified name reaches the member of the Entity base, apart from the flag set on the
        // line before. Each case thus turns on one route to being a player and leaves the others
        // off.
        entity->QUADRON::Entity::isPlayer = c.kind == LogicPlayer;
        EXPECT_EQ(entity->isVisible(), c.visible);
        if (c.in == &unlimited)
            joined.push_back(entity);
    }
    for (EntityClient* entity : joined)
    {
        // The fixture's teardown would come too late for these entities, as their map is gone by
        // then.
        unlimited.leaveObject(entity);
        entity->setMap(nullptr);
    }
}

// A mounted entity hands its wish to move to the seat, and neither its own wish nor its position
// changes.
TEST_F(EntityClientTicks, ASeatedEntitysInputGoesToItsPartAndTheEntityStays)
{
    QUADRON::RootStaticPart seat;
    EntityClient* rider = make();
    // Nine numbers of an identity matrix and three zeros, so the seat neither turns nor shifts its
    // rider.
    const float place[12] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    rider->setMountTransform(&seat, nullptr, place);
    host.pitch = 30.0f;
    rider->lastWishMove = Vector3(0.0f, 0.0f, 0.0f);
    // The two arguments differ, so the seat's (0, 0, 1) shows that the second one is passed on,
    // and that the pitch of 30 does not tilt it.
    rider->tryMove(Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f));
    expectVectorNear(seat.getMountEntityTryMoveDir(), Vector3(0.0f, 0.0f, 1.0f));
    expectVectorNear(rider->lastWishMove, Vector3(0.0f, 0.0f, 0.0f));
    expectVectorNear(rider->getPosition(), Vector3(0.0f, 0.0f, 0.0f));
    // Rider and seat are parted first, because the seat is a local and the rider outlives it.
    rider->setMountTransform(nullptr, nullptr, place);
    seat.markRemoved();
}

TEST_F(EntityClientTicks, AGuideTargetThatWentReadsAsNoneAndWithoutAtlasesThereIsNoGuideTexture)
{
    EntityClient* entity = make();
    EntityClient* target = make();
    entity->setGuideTarget(target);
    entity->setGuide2Target(target);
    EXPECT_EQ(entity->getGuideTarget(), target);
    world->removeObject(target);
    // The teardown calls a method on each object in this list, so a removed one must not stay
    // there. The search compares addresses and does not touch the object.
    made.erase(std::find(made.begin(), made.end(), target));
    EXPECT_EQ(entity->getGuideTarget(), nullptr);
    EXPECT_EQ(entity->getGuide2Target(), nullptr);

    EXPECT_EQ(entity->getGuideTexture(), nullptr) << "no atlases";
}
}
}
