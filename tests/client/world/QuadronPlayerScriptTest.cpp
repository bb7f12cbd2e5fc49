/*
 * Tests a player's life in a world that scripts also drive: creation, replacement, deletion, the
 * control and body the player gets, and a few setters and hooks. The fixture builds a world, opens
 * the script class on its Lua state and collects player events in a Lua table, so a test can act
 * from C++ or Lua and check the result from either side. Player configs are chosen by their index
 * in the world's config list, so tests append a config and pass its position. Removal only marks
 * an object; the world's next tick deletes it, after which tests look at the game's own pointers
 * and not at the old one.
 */
#include "client/entity/EntityClient.h"
#include "client/world/bindings/QuadronScriptClass.h"
#include "engine/resource/ResourceDownloadManager.h"
#include "logic/world/BasePart.h"
#include "logic/world/ObjectConfigManagers.h"
#include "client/entity/ControlBase.h"
#include "client/entity/DynamicPlayerControl.h"
#include "client/entity/PlayerControl.h"
#include "client/entity/bindings/ControlScriptClasses.h"
#include "logic/physics/InstanceRigidBody.h"
#include "tests/client/world/QuadronTestSupport.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <functional>

namespace QuadronTest
{
namespace
{
using QUADRON::EntityClientMainPlayer;
using QUADRON::Quadron;

// A world whose scripts reach the object through the script class and record the player
// events as "name value" texts, with an application that names its user and counts the
// players it is told of.
class QuadronPlayerScript : public QuadronFixture
{
protected:
    void SetUp() override
    {
        QuadronFixture::SetUp();
        buildWorld();
        // Needs the Lua state of the world built just above, so this cannot come before
        // buildWorld().
        QUADRON::openQuadronScriptClass(quadron->world->getLuaState());
        // Each event becomes one text, name first, with tostring() making any value joinable: a
        // person view change to 1 is stored as "onPersonViewChanged 1".
        run(R"(
            events = {}
            function player_event(player, name, value) events[#events + 1] = name .. ' ' .. tostring(value) end
        )");
        Quadron::ApplicationHooks& hooks = Quadron::applicationHooks();
        hooks.platformUserName = [] { return ZEPH::String("Ann"); };
        hooks.platformUserId = [] { return std::uint64_t(5550001); };
        // The lambda holds the fixture itself, so it may only be called while the fixture lives.
        hooks.playerCreated = [this](EntityClientMainPlayer& player) { told.push_back(&player); };
    }
    void TearDown() override
    {
        // The owner id is static state of BasePart, set through setRakssid(); without this reset
        // it would carry over into the next test.
        QUADRON::BasePart::forgetLocalOwnerId();
        QuadronFixture::TearDown();
    }

    // Players reported by the playerCreated hook, in order. The pointers are not owned, and one
    // whose player was deleted may only be compared.
    std::vector<EntityClientMainPlayer*> told;
};

TEST_F(QuadronPlayerScript, CreateMainPlayerFromTheScriptsMakesThePlayerAndTheViewEntity)
{
    // Going through the script covers the binding as well: config index 0, object id 77, then the
    // name.
    run("Quadron.Instance():createMainPlayer(0, 77, 'hero')");
    EntityClientMainPlayer* player = quadron->player;
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->getObjID(), 77);
    EXPECT_EQ(player->getEntityName(), "hero");
    EXPECT_EQ(quadron->viewEntity, player);
    EXPECT_EQ(player->platformUserName, "Ann");
    EXPECT_EQ(player->platformUserId, 5550001u);
    EXPECT_EQ(quadron->control()->getEntity(), player);
    EXPECT_TRUE(quadron->control()->isEnabled());
    // Comparing the whole vector shows that the hook ran exactly once and with this player.
    EXPECT_EQ(told, (std::vector<EntityClientMainPlayer*>{player}));
    EXPECT_EQ(quadron->getPersonView(), 1);
    EXPECT_TRUE(quadron->gameReady);
    EXPECT_EQ(eval("table.concat(events, ', ')"), "onPersonViewChanged 1");

    // A second player replaces the first, which leaves the world and is forgotten.
    quadron->saveMainPlayer(player);
    // The first player is still readable after this call, because no tick has run yet: it is
    // marked as removed but not deleted.
    EntityClientMainPlayer* second = quadron->createMainPlayer(0, 78, "again");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(player->isRemoved());
    EXPECT_EQ(quadron->player, second);
    EXPECT_EQ(quadron->control()->getEntity(), second);
    // The saved player was the first one, so replacing it clears this pointer too, without waiting
    // for a tick.
    EXPECT_EQ(quadron->getEditorPlayer(), nullptr);
}

// A script may take the main player, or the entity it views through, out of the world: once
// the world deletes it, nothing of the game keeps pointing at it, and a new player can be made.
TEST_F(QuadronPlayerScript, APlayerTheWorldDeletesIsForgotten)
{
    // Both ways out of the world must end in the same state. The second round reuses id 77, so the
    // first has to leave no player behind.
    for (const bool viaDestroy : {false, true})
    {
        SCOPED_TRACE(viaDestroy ? "destroy" : "removeObject");
        EntityClientMainPlayer* player = quadron->createMainPlayer(0, 77, "hero");
        ASSERT_NE(player, nullptr);
        quadron->saveMainPlayer(player);
        if (viaDestroy)
            player->destroy();
        else
            ASSERT_TRUE(quadron->world->removeObject(player));
        // The tick deletes the player, so from here on the local pointer dangles and only the
        // members of quadron are checked.
        quadron->world->tick();
        EXPECT_EQ(quadron->player, nullptr);
        EXPECT_EQ(quadron->viewEntity, nullptr);
        EXPECT_EQ(quadron->getEditorPlayer(), nullptr);
        EXPECT_EQ(quadron->control()->getEntity(), nullptr);
        EXPECT_EQ(eval("Quadron.Instance():viewEntity()"), "nil");
        ASSERT_NE(quadron->createMainPlayer(0, 78, "again"), nullptr);
        // Clears the replacement away as well, so that the next round starts without a player.
        quadron->world->removeObject(quadron->player);
        quadron->world->tick();
    }
}

TEST_F(QuadronPlayerScript, AnEditorWorldLeavesTheControlOffAndTheWorldsEndForgetsItsPlayers)
{
    // Must precede the creation of the player, whose control is then left disabled.
    quadron->world->setEditor(true);
    EntityClientMainPlayer* player = quadron->createMainPlayer(0, 5, "editor");
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(quadron->control()->isEnabled());
    quadron->saveMainPlayer(player);

    // The world's players go with it: nothing keeps pointing at them.
    quadron->unInit();
    EXPECT_EQ(quadron->getEditorPlayer(), nullptr);
    EXPECT_EQ(quadron->control()->getEntity(), nullptr);
    // With the world ended there is nothing to put a player in, so creation returns null instead
    // of failing harder.
    EXPECT_EQ(quadron->createMainPlayer(0, 6, "none"), nullptr);
}

TEST_F(QuadronPlayerScript, ThePlayersMoveNodeModeChoosesTheKindOfItsOneControl)
{
    struct Case
    {
        std::int32_t moveNodeMode;
        bool dynamic;
        // Whether the control holds the new player; for modes 7 and -1 it is expected to hold
        // none.
        bool attached;
    };
    // The order matters, since each case starts from the control the previous one left. The
    // repeated 2 keeps the kind unchanged, 7 after 2 goes back to a PlayerControl, and -1 after 0
    // keeps that kind but must let go of the earlier player.
    const Case cases[] = {{1, true, true}, {0, false, true}, {2, true, true}, {2, true, true}, {7, false, false},
                          {0, false, true}, {-1, false, false}};
    auto& configs = quadron->world->getEntityConfigManager().configs;
    std::int32_t objectId = 20;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.moveNodeMode);
        configs.push_back(std::make_shared<QUADRON::EntityConfig>());
        configs.back()->moveNodeMode = c.moveNodeMode;
        // The config just appended is the last one, hence size() - 1, and the object id is raised
        // first so that each player gets its own, from 21 on.
        EntityClientMainPlayer* player =
            quadron->createMainPlayer(std::int32_t(configs.size() - 1), ++objectId, "mover");
        ASSERT_NE(player, nullptr);
        ASSERT_NE(quadron->control(), nullptr);
        EXPECT_EQ(dynamic_cast<QUADRON::DynamicPlayerControl*>(quadron->control()) != nullptr, c.dynamic);
        EXPECT_EQ(dynamic_cast<QUADRON::PlayerControl*>(quadron->control()) != nullptr, !c.dynamic);
        EXPECT_EQ(quadron->control()->getEntity(), c.attached ? player : nullptr);
        EXPECT_TRUE(quadron->control()->isEnabled());
    }
}

// A script may keep the control the world hands it; the world replaces the control when the
// player's kind of movement changes, and the kept value then raises the invalid-handle error
// instead of reaching the deleted control.
TEST_F(QuadronPlayerScript, AControlAScriptKeptPastItsReplacementIsNoLongerReached)
{
    // The fixture opens only the Quadron class; calling methods on a control from Lua needs these
    // classes too.
    QUADRON::openControlScriptClasses(quadron->world->getLuaState());
    auto& configs = quadron->world->getEntityConfigManager().configs;
    // Appends mode 0 and then mode 1, so size() - 2 below selects the walker and size() - 1 the
    // flier.
    for (const std::int32_t mode : {0, 1})
    {
        configs.push_back(std::make_shared<QUADRON::EntityConfig>());
        configs.back()->moveNodeMode = mode;
    }
    ASSERT_NE(quadron->createMainPlayer(std::int32_t(configs.size() - 2), 30, "walker"), nullptr);
    ASSERT_NE(dynamic_cast<QUADRON::PlayerControl*>(quadron->control()), nullptr);
    run("kept = Quadron.Instance():control()");
    EXPECT_EQ(eval("kept:jump() ~= nil"), "true");
    ASSERT_NE(quadron->createMainPlayer(std::int32_t(configs.size() - 1), 31, "flier"), nullptr);
    ASSERT_NE(dynamic_cast<QUADRON::DynamicPlayerControl*>(quadron->control()), nullptr) << "replaced";
    // pcall returns false and the message, and select(2, ...) keeps the message. The lookup of
    // kept.jump happens before pcall starts, so only the call itself is protected.
    const std::string stale = eval("select(2, pcall(kept.jump, kept))");
    EXPECT_NE(stale.find("access object by invalid handle"), std::string::npos) << stale;
    EXPECT_EQ(eval("Quadron.Instance():control():jump() ~= nil"), "true") << "the new control is reached";
}

// Moved by its body, a player gets a dynamic body of mass 1 set up for contacts, which stays with
// the player's collider: placing the dynamic collider had carried it to the world's origin.
TEST_F(QuadronPlayerScript, ABodyDrivenPlayersBodyIsDynamicAndStaysWithThePlayer)
{
    // The offset equals the half height of the box below, so the box reaches from the player's
    // position up to 1.8 above it.
    const btVector3 offset(0.0f, 0.9f, 0.0f);
    auto& configs = quadron->world->getEntityConfigManager().configs;
    std::int32_t objectId = 40;
    for (const std::int32_t mode : {0, 1, 2})
    {
        SCOPED_TRACE(mode);
        auto config = std::make_shared<QUADRON::EntityConfig>();
        config->moveNodeMode = mode;
        config->collider = QUADRON::ColliderConfig(std::make_shared<btBoxShape>(btVector3(0.3f, 0.9f, 0.3f)),
                                                   btTransform(btQuaternion::getIdentity(), offset));
        configs.push_back(config);
        EntityClientMainPlayer* player =
            quadron->createMainPlayer(std::int32_t(configs.size() - 1), ++objectId, "mover");
        ASSERT_NE(player, nullptr);
        QUADRON::InstanceRigidBody* body = player->getRigidBody();
        ASSERT_NE(body, nullptr);
        const bool dynamic = mode != 0;
        // Bullet stores the inverse mass: mass 1 gives 1, and a static body has 0.
        EXPECT_FLOAT_EQ(body->getInvMass(), dynamic ? 1.0f : 0.0f);
        EXPECT_EQ(body->isStaticObject(), !dynamic);
        if (dynamic)
        {
            // A zero angular factor stops contacts from turning the body, which keeps the player
            // upright.
            EXPECT_EQ(body->getAngularFactor(), btVector3(0.0f, 0.0f, 0.0f));
            EXPECT_FLOAT_EQ(body->getFriction(), 0.5f);
            EXPECT_FLOAT_EQ(body->getCcdMotionThreshold(), 0.1f);
            EXPECT_EQ(player->getNegColliderOffset(), ZEPH::Vector3(0.0f, -0.9f, 0.0f));
        }
        player->setPosition(ZEPH::Vector3(3.0f, 5.0f, -2.0f));
        // A copy, so it still holds the old place after the synchronisation below. For the
        // position (3, 5, -2) it is (3, 5.9, -2).
        const btVector3 origin = body->getWorldTransform().getOrigin();
        EXPECT_EQ(origin, btVector3(3.0f, 5.0f, -2.0f) + offset) << "the body stays with the player";
        // Synchronised again from a set position, the body stays put.
        player->syncColliderTransform();
        if (dynamic)
        {
            EXPECT_EQ(body->getWorldTransform().getOrigin(), origin);
        }
    }
}

TEST_F(QuadronPlayerScript, SaveMainPlayerKeepsTheFirst)
{
    QUADRON::EntityClient first(nullptr, quadron->world, 10);
    QUADRON::EntityClient second(nullptr, quadron->world, 11);
    EXPECT_EQ(quadron->getEditorPlayer(), nullptr);
    quadron->saveMainPlayer(&first);
    quadron->saveMainPlayer(&second);
    EXPECT_EQ(quadron->getEditorPlayer(), &first);
    quadron->setViewEntity(&second);
    EXPECT_EQ(quadron->viewEntity, &second);
    // Both entities are locals, so the view pointer is cleared before they go out of scope.
    quadron->setViewEntity(nullptr);
}

TEST_F(QuadronPlayerScript, OnGameReadySetsTheThirdPersonViewAndTheReadyFlag)
{
    // No player exists here, so the view and the flag do not depend on one.
    quadron->onGameReady();
    EXPECT_EQ(quadron->getPersonView(), 1);
    EXPECT_TRUE(quadron->gameReady);
}

TEST_F(QuadronPlayerScript, SetRakssidColoursThePlayersColliderFromTheLow32Bits)
{
    // Without a player there is no collider to colour, yet the id must still be stored.
    quadron->setRakssid(0x01020304);
    EXPECT_EQ(QUADRON::BasePart::getLocalOwnerId(), 0x01020304);

    EntityClientMainPlayer* player = quadron->createMainPlayer(0, 77, "hero");
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->getCollisionObject(), nullptr);
    // The ids differ only in their upper 32 bits, so both give the same colour: 0x11, 0x22 and
    // 0x33 become red, green and blue, each divided by 255. The lowest byte, 0x44, does not show
    // up in the colour.
    for (const std::int64_t id : {std::int64_t(0x11223344), std::int64_t(0x7FEEDDCC11223344)})
    {
        SCOPED_TRACE(id);
        quadron->setRakssid(id);
        EXPECT_EQ(QUADRON::BasePart::getLocalOwnerId(), id);
        btVector3 colour;
        ASSERT_TRUE(player->getCollisionObject()->getCustomDebugColor(colour));
        EXPECT_FLOAT_EQ(colour.x(), 0x11 / 255.0f);
        EXPECT_FLOAT_EQ(colour.y(), 0x22 / 255.0f);
        EXPECT_FLOAT_EQ(colour.z(), 0x33 / 255.0f);
    }
}

TEST_F(QuadronPlayerScript, DownloadResourcesQueuesTheNamesUpToTheFirstNil)
{
    // downloadResources() is not handed a manager, yet its names land in this one, so it has to
    // exist before the calls.
    ZEPH::ResourceDownloadManager downloads("http://127.0.0.1:9/");
    lua_State* L = quadron->world->getLuaState();
    ASSERT_EQ(luaL_dostring(L, "return {'a', nil, 'b'}"), LUA_OK);
    Quadron::downloadResources(L, -1);
    ASSERT_EQ(luaL_dostring(L, "return {'c', 4, 'd'}"), LUA_OK);
    Quadron::downloadResources(L, -1);
    // Each luaL_dostring left its table on the stack, so a count of 2 shows that
    // downloadResources() neither pops its argument nor leaves anything behind.
    EXPECT_EQ(lua_gettop(L), 2);
    lua_settop(L, 0);
    // The nil at index 2 ends the first table, so 'b' is missing, while the number 4 is queued as
    // text. The second call appends to the first one's names.
    EXPECT_EQ(downloads.getPrefetchQueue(), (std::deque<ZEPH::String>{"a", "c", "4", "d"}));
}

TEST_F(QuadronPlayerScript, TheClipboardTextGoesToTheShell)
{
    ZEPH::String copied;
    // The hook writes to a local by reference, so it is only good for the duration of this test.
    Quadron::applicationHooks().setClipboard = [&](const ZEPH::String& text) { copied = text; };
    quadron->onSetClipboard("copy me");
    EXPECT_EQ(copied, "copy me");
}
}

// The plain setters as scripts call them, each read back from its member.
TEST_F(QuadronPlayerScript, ThePlainSettersStoreTheirArgumentsAndTheViewEntityReadsBack)
{
    struct Case
    {
        const char* call;
        std::function<bool()> stored;
    };
    // The float values have exact binary forms, which makes comparing with == reliable.
    const Case cases[] = {
        {"setReachDistance(9.5)", [&] { return quadron->reachDistance == 9.5f; }},
        {"setHorizonSlide(0.25)", [&] { return quadron->horizonSlide == 0.25f; }},
        {"setVerticalSlide(0.75)", [&] { return quadron->verticalSlide == 0.75f; }},
        {"setLockVisionState(true)", [&] { return quadron->lockVisionState; }},
        {"setRayTraceMesh(true)", [&] { return quadron->rayTraceMesh; }},
        {"setRayTestPartAutoRotate(true)", [&] { return quadron->rayTestPartAutoRotate; }},
        {"setFakeFirstPersonViewMode(true)", [&] { return quadron->fakeFirstPersonViewMode; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        // Checked before the call so that a default equal to the argument cannot pass for a stored
        // value; a new case needs an argument that differs from the default.
        EXPECT_FALSE(c.stored());
        run(std::string("Quadron.Instance():") + c.call);
        EXPECT_TRUE(c.stored());
    }

    // A view entity is needed first, or clearing it with nil would prove nothing.
    run("Quadron.Instance():createMainPlayer(0, 77, 'hero')");
    ASSERT_NE(quadron->viewEntity, nullptr);
    run("Quadron.Instance():setViewEntity(nil)");
    EXPECT_EQ(quadron->viewEntity, nullptr);
    EXPECT_EQ(eval("Quadron.Instance():viewEntity()"), "nil");
}
}
