// The script class "EntityClient" through the world's Lua engine, over recorded actors.

#include "tests/client/entity/EntityClientTestSupport.h"

#include "engine/script/LuaValue.h"
#include "logic/csg/Part.h"
#include "logic/instance/InstanceReference.h"
#include "logic/world/BlockConfigManager.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/logic/bindings/support/InstanceWriterSupport.h"
#include "tests/logic/physics/BlockMap.h"
#include "tests/support/LuaEval.h"

#include <algorithm>
#include <set>
#include <string>

namespace
{
using namespace EntityClientTest;

class EntityClientScript : public EntityWorldFixture
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        BindingsTest::addScriptClasses();
        EntityWorldFixture::SetUp();
        L = world->getLuaState();
        ASSERT_EQ(BindingsTest::registerInstanceWriter(L, world.get()), "");
        ASSERT_EQ(TestSupport::runLua(L, R"(
            Vector3 = Vector3 or {}
            Quaternion = Quaternion or {}
            skinEvents = 0
            events = {}
            function client_event(name) if name == "onSkinChanged" then skinEvents = skinEvents + 1 end end
            function entity_event(entity, name, ...) events[#events + 1] = name end
        )"),
                  "");
        entity = make();
        LUA_REGISTER::pushInstance(L, entity);
        lua_setglobal(L, "entity");
    }
    void TearDown() override
    {
        if (part != nullptr)
        {
            part->markRemoved();
            delete part;
        }
        EntityWorldFixture::TearDown();
    }

    std::string eval(const std::string& expression) { return TestSupport::evalLua(L, expression); }
    std::string run(const std::string& code) { return TestSupport::runLua(L, code); }
    ZEPH::ActorObject& actor() { return *entity->m_actor; }
    std::string looks() const
    {
        std::string joined;
        for (const std::string& look : actors->looks)
            joined += (joined.empty() ? "" : ";") + look;
        return joined;
    }

    lua_State* L = nullptr;
    QUADRON::EntityClient* entity = nullptr;
    QUADRON::Part* part = nullptr;
};

TEST_F(EntityClientScript, ValuesCrossTheBoundaryInTheirScriptForms)
{
    part = new QUADRON::Part();
    LUA_REGISTER::pushInstance(L, part);
    lua_setglobal(L, "part");
    struct Case
    {
        const char* expression;
        const char* expected;
    };
    const Case cases[] = {
        {"getmetatable(entity:getRenderPosition(0)) == Vector3", "true"},
        {"entity:getRenderPosition(0).y", "0.0"},
        {"entity:getActorCorner(8)", "nil"},
        {"getmetatable(entity:getRenderRotation(0)) == Quaternion", "true"},
        // A colour without alpha has alpha 1, one without red a red of 0.
        {"(function() entity:setNaturalColor({0.5, 0.25, 1}) return entity:getNaturalColor()[4] end)()", "1.0"},
        {"(function() entity:setNaturalColor({nil, 0.25, 1, 0.5}) return entity:getNaturalColor()[1] end)()", "0.0"},
        {"(function() entity:setInvisible(2) return entity:getInvisible() end)()", "true"},
        {"(function() entity:setInvisible(0) return entity:getInvisible() end)()", "false"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(eval(c.expression), c.expected);
    }

    // A quaternion without w is the rotation w = 1.
    ASSERT_EQ(run("entity:addAttachPart(part, {x = 0, y = 0, z = 0})"), "");
    ASSERT_EQ(entity->m_attachedParts.count(part->getRuntimeID()), 1u);
    EXPECT_FLOAT_EQ(entity->m_attachedParts.at(part->getRuntimeID()).w, 1.0f);
    // A value that is no part is ignored.
    ASSERT_EQ(run("entity:addAttachPart(entity, {})"), "");
    EXPECT_EQ(entity->m_attachedParts.size(), 1u);

    // The world and the controller are proxies, and nothing else passes for them.
    const std::string wrongWorld = eval("EntityClient.CreateEntity(0, {}, 0, 'knight.actor')");
    EXPECT_NE(wrongWorld.find("\n no class at first argument. (forgot ':' expression ?)"), std::string::npos)
        << wrongWorld;
    EXPECT_NE(eval("entity:SetControl(7)").find("no class at first argument"), std::string::npos);

    // Called with "." the method sees no entity and does not run.
    entity->m_invisible = false;
    EXPECT_NE(eval("entity.setInvisible(true)").rfind("error: ", 0), std::string::npos);
    EXPECT_NE(eval("EntityClient.setInvisible(entity == nil)").rfind("error: ", 0), std::string::npos);
    EXPECT_FALSE(entity->m_invisible);
}

TEST_F(EntityClientScript, ActionsMappingsAndTimeScalesReadAsScriptsExpect)
{
    ASSERT_EQ(run("entity:setBaseAction('RunFast')"), "");
    EXPECT_EQ(eval("entity:getBaseAction()"), "runfast");
    EXPECT_EQ(entity->m_baseAction, "RunFast");

    EXPECT_EQ(eval("entity:getActionMapping('jump')"), "jump");
    ASSERT_EQ(run("entity:setActionMapping('jump', 'leap')"), "");
    EXPECT_EQ(eval("entity:getActionMapping('jump')"), "leap");
    ASSERT_EQ(run("entity:removeActionMapping('jump')"), "");
    EXPECT_EQ(eval("entity:getActionMapping('jump')"), "jump");

    EXPECT_EQ(eval("entity:isActionInTimeScaleMap('dig')"), "false");
    EXPECT_EQ(eval("entity:getActionTimeScale('dig')"), "0.0");
    EXPECT_EQ(eval("entity:isActionInTimeScaleMap('dig')"), "true");
}

TEST_F(EntityClientScript, ActorForwardsKeepTheirDefaultsAndChangeOnlyWhatDiffers)
{
    // The actor's default box, 0.6 wide and 1.5 high, at the origin.
    EXPECT_EQ(eval("entity:getActorCorner(3).y"), "1.5");
    EXPECT_EQ(eval("entity:getActorCorner(6).x"), "-0.30000001192093");

    actor().SetActorScale(ZEPH::Vector3(2.0f, 3.0f, 4.0f));
    actor().m_bScaleDirty = false;
    ASSERT_EQ(run("entity:setActorScaleX(2)"), "");
    EXPECT_FALSE(actor().m_bScaleDirty);
    ASSERT_EQ(run("entity:setActorScaleX(5)"), "");
    expectVectorNear(actor().m_userScale, ZEPH::Vector3(5.0f, 3.0f, 4.0f));

    // Mode 0 at once; mode 2 over the next two ticks, half the way after the first.
    actor().SetActorAlpha(1.0f, {});
    ASSERT_EQ(run("entity:setAlpha(0.5, 0)"), "");
    const auto shownAlpha = [this] { return actor().m_fPendingAlpha >= 0.0f ? actor().m_fPendingAlpha : actor().m_fAlpha; };
    EXPECT_FLOAT_EQ(shownAlpha(), 0.5f);
    ASSERT_EQ(run("entity:setAlpha(0.1, 2)"), "");
    EXPECT_FLOAT_EQ(shownAlpha(), 0.5f);
    entity->tick();
    EXPECT_FLOAT_EQ(shownAlpha(), 0.3f);
    entity->tick();
    EXPECT_FLOAT_EQ(shownAlpha(), 0.1f);

    entity->m_rideOnRenderPosQueueSize = 3;
    entity->m_rideOnRenderPosQueue.assign(2, ZEPH::Vector3(1.0f, 1.0f, 1.0f));
    ASSERT_EQ(run("entity:setRideOnRenderPosQueueSize(-1)"), "");
    EXPECT_EQ(entity->m_rideOnRenderPosQueueSize, 3);
    EXPECT_EQ(entity->m_rideOnRenderPosQueue.size(), 2u);
    ASSERT_EQ(run("entity:setRideOnRenderPosQueueSize(0)"), "");
    EXPECT_TRUE(entity->m_rideOnRenderPosQueue.empty());

    // Without an actor every corner is the zero vector.
    destroyRenderers();
    ASSERT_EQ(entity->m_actor, nullptr);
    EXPECT_EQ(eval("entity:getActorCorner(8).x + entity:getActorCorner(2).y"), "0.0");
}

TEST_F(EntityClientScript, FillBlockSetsTheShellOfACentredBox)
{
    ASSERT_EQ(run("entity:fillBlock(3, 2, 3, 7)"), "");
    ASSERT_EQ(entity->m_blocks.size(), 18u);
    std::set<float> xs, ys, zs;
    for (const auto& [cell, id] : entity->m_blocks)
    {
        EXPECT_EQ(id, 7);
        xs.insert(cell.x);
        ys.insert(cell.y);
        zs.insert(cell.z);
    }
    EXPECT_EQ(xs, (std::set<float>{-1.5f, -0.5f, 0.5f}));
    EXPECT_EQ(zs, (std::set<float>{-1.5f, -0.5f, 0.5f}));
    EXPECT_EQ(ys, (std::set<float>{0.0f, 1.0f}));

    // A larger box has an inside that stays empty: 4 x 3 x 4 less its 2 x 1 x 2 core.
    ASSERT_EQ(run("entity:clearBlock() entity:fillBlock(4, 3, 4, 1)"), "");
    EXPECT_EQ(entity->m_blocks.size(), 44u);
    EXPECT_EQ(entity->m_blocks.count(ZEPH::Vector3(0.0f, 1.0f, 0.0f)), 0u);
    EXPECT_EQ(entity->m_blocks.count(ZEPH::Vector3(-2.0f, 1.0f, 0.0f)), 1u);
}

TEST_F(EntityClientScript, ChildActorsTakeTheirSocketAndGoBackToTheirOwnAction)
{
    const char* add = "entity:addChildActor('hand', {actor = 'sword.actor', parentPoint = {bone = 'b_hand'}, "
                      "childPoint = {bone = 'grip', position = {x = 1}}})";
    ASSERT_EQ(run(add), "");
    ASSERT_EQ(entity->m_childActors.count("hand"), 1u);
    std::vector<ZEPH::ActorObject*> children;
    actor().GetChildActorsAtSocket("hand", children);
    ASSERT_EQ(children.size(), 1u);
    ZEPH::ActorObject* first = children[0];
    EXPECT_EQ(first->m_attachOffsetConfig.name, "hand:grip");
    EXPECT_FLOAT_EQ(first->m_attachOffsetConfig.position.x, 1.0f);
    EXPECT_EQ(first->m_attachPointConfig.bone, "b_hand");

    // A second child at the socket replaces the first.
    ASSERT_EQ(run(add), "");
    EXPECT_EQ(std::count(actors->destroyed.begin(), actors->destroyed.end(), "sword.actor"), 1);
    actor().GetChildActorsAtSocket("hand", children);
    ASSERT_EQ(children.size(), 1u);

    // "wave" lasts 20 ticks, "swing" less than 10: at least 10 before "idle" plays again.
    const auto now = static_cast<std::int32_t>(world->getTickCount());
    ASSERT_EQ(run("entity:playChildBaseAction('hand', 'wave')"), "");
    EXPECT_EQ(entity->m_childActors.at("hand").baseEndTick, now + 20);
    ASSERT_EQ(run("entity:playChildUpperAction('hand', 'swing')"), "");
    EXPECT_EQ(entity->m_childActors.at("hand").upperEndTick, now + 10);
    ASSERT_EQ(run("entity:playChildBaseAction('hand', 'idle')"), "");
    EXPECT_EQ(entity->m_childActors.at("hand").baseEndTick, now - 1);

    advanceTicks(10);
    actors->plays.clear();
    entity->updateActionState();
    const bool replayed = std::any_of(actors->plays.begin(), actors->plays.end(),
                                      [](const std::string& play) { return play.rfind("upper idle ", 0) == 0; });
    EXPECT_TRUE(replayed);

    ASSERT_EQ(run("entity:delChildActor('hand')"), "");
    EXPECT_EQ(entity->m_childActors.count("hand"), 0u);
    EXPECT_EQ(std::count(actors->destroyed.begin(), actors->destroyed.end(), "sword.actor"), 2);
}

TEST_F(EntityClientScript, AFailingEntityEventIsReportedAndAnsweredFalse)
{
    ASSERT_EQ(run("function entity_event() error('no handler for this') end"), "");
    EXPECT_FALSE(entity->entityScriptEvent("onBump", 1, 2));
    EXPECT_GE(LogCapture::countContaining("no handler for this"), 1u);
    ASSERT_EQ(run("function entity_event() end"), "");
    EXPECT_TRUE(entity->entityScriptEvent("onBump"));
}

TEST_F(EntityClientScript, RequestsAreAppliedOnceATickInKeyOrder)
{
    ASSERT_EQ(run("entity:updateAttachModel('hat', '0')"), "");
    ASSERT_EQ(run("entity:updateAttachModel('custom_suits', 'red-green-blue')"), "");
    ASSERT_EQ(run("entity:updateModelScale('arm', {x = 2, y = 2, z = 2})"), "");
    ASSERT_EQ(run("entity:updateModelScale('arm', {x = 3, y = 1, z = 1})"), "");
    ASSERT_EQ(run("entity:updateModelOffset('arm', {y = 0.5})"), "");
    ASSERT_EQ(run("entity:updateBodyPartsColor('arm', {1, 0, 0})"), "");
    EXPECT_EQ(eval("entity:getModelOffset('leg').y"), "0.0");
    EXPECT_TRUE(entity->m_bAppearanceChanged);
    entity->tick();
    EXPECT_EQ(looks(), "attach custom_suits red;attach custom_suits green;attach custom_suits blue;unload hat;"
                       "scale arm 3 1 1;offset arm 0 0.5 0;refreshAlpha");
    EXPECT_FLOAT_EQ(actor().m_bodyPartColors.at("arm").a, 1.0f);
    EXPECT_FALSE(entity->m_bAppearanceChanged);
    EXPECT_TRUE(entity->m_wantedSkins.empty());
    EXPECT_EQ(entity->m_attachModels.at("hat"), "");
    // The actor answers now, not the forgotten request.
    actors->offsets["arm"] = ZEPH::Vector3(0.0f, 0.75f, 0.0f);
    EXPECT_EQ(eval("entity:getModelOffset('arm').y"), "0.75");

    // Nothing pending: the next tick changes nothing and still tells the scripts.
    actors->looks.clear();
    entity->tick();
    EXPECT_EQ(looks(), "");
    EXPECT_EQ(eval("skinEvents"), "2");
}

TEST_F(EntityClientScript, AMergedFaceWearsTheFaceKindDefaultsAndDropsTheCustomFace)
{
    ASSERT_EQ(run("entity:updateAttachModel('merge_face_eyes', 'blue')"), "");
    entity->tick();
    EXPECT_EQ(looks(), "attach merge_face_eyes blue;attach custom_ear 1;attach custom_face 0;attach merge_face 1;"
                       "unload custom_face;refreshAlpha");
    // A default the request names itself is not worn over it.
    actors->looks.clear();
    ASSERT_EQ(run("entity:updateAttachModel('merge_face', '5') entity:updateAttachModel('merge_face_eyes', 'red')"), "");
    entity->tick();
    EXPECT_EQ(looks(), "attach merge_face 5;attach merge_face_eyes red;attach custom_ear 1;attach custom_face 0;"
                       "unload custom_face;refreshAlpha");
}

TEST_F(EntityClientScript, AFrozenEntityIsQueuedOnceForTheStaticTick)
{
    // The world's ticks reach objects in a map only.
    world->setBlockConfigManager(std::make_unique<QUADRON::BlockConfigManager>(world.get()));
    auto map = std::make_unique<PhysicsTest::BlockMap>(1, world.get());
    map->joinObject(entity);
    struct LeaveMap
    {
        QUADRON::EntityClient* entity;
        std::unique_ptr<PhysicsTest::BlockMap>& map;
        ~LeaveMap()
        {
            entity->setMapID(0);
            map.reset();
        }
    } leave{entity, map};
    entity->m_freezeValue = 1.0f;
    render->changeActorPosition(*entity, 0.0f, false);
    // The flag starts raised: the new entity is queued and applied once.
    EXPECT_EQ(world->getStaticTickOnceObjects().size(), 1u);
    advanceTicks(1);
    EXPECT_FALSE(entity->m_bAppearanceChanged);
    EXPECT_EQ(eval("skinEvents"), "1");
    render->changeActorPosition(*entity, 0.0f, false);
    EXPECT_EQ(world->getStaticTickOnceObjects().size(), 0u);

    ASSERT_EQ(run("entity:updateBodyPartsBloom('arm', 1)"), "");
    render->changeActorPosition(*entity, 0.0f, false);
    EXPECT_EQ(world->getStaticTickOnceObjects().size(), 1u);
    advanceTicks(1);
    EXPECT_TRUE(actor().m_bodyPartBloom.at("arm"));
    render->changeActorPosition(*entity, 0.0f, false);
    EXPECT_EQ(world->getStaticTickOnceObjects().size(), 0u);
    EXPECT_EQ(eval("skinEvents"), "2");
}
}
