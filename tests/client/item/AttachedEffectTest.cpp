// Effects attached to dropped items and missiles, with the engine's effect system manager over a
// game folder: their names and ids, their nodes, and the renderers restarting, ending and
// dropping them frame by frame.

#include "tests/client/item/ItemTestSupport.h"

#include "client/item/DropItemClient.h"
#include "client/item/MissileClient.h"
#include "engine/effect/EffectSystem.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/root/Root.h"
#include "engine/scene/SceneNode.h"
#include "engine/script/ScriptBounds.h"
#include "engine/script/TableVisitor.h"
#include "engine/startup/EngineStartup.h"
#include "logic/instance/InstanceReference.h"
#include "tests/engine/effect/EffectBytes.h"
#include "tests/engine/resource/ResourceTestSupport.h"
#include "tests/logic/bindings/support/InstanceWriterSupport.h"
#include "tests/support/LuaEval.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace ItemTest;
using QUADRON::DropItemClient;
using QUADRON::MissileClient;
using V3 = ZEPH::Vector3;

constexpr std::int32_t MeshItemModel = 3;

// The item world with a root that has run a frame of 16 ms and "spark.effect" in the game
// folder: an effect without layers, which stops at its first update, so that every frame shows
// whether the renderer restarted it or let it go.
class AttachedEffects : public ItemWorldFixture
{
protected:
    void SetUp() override
    {
        root = ZEPH::Singleton<ZEPH::Root>::create();
        ZEPH::installEngineStartup(*root);
        paths = std::make_unique<TestRootPaths>(tree.str("game"), tree.str("root/"), tree.str("cache"));
        files = std::make_unique<ZEPH::FileResourceManager>("itemeffects");
        EffectBytes bytes;
        bytes.u32(0x1000A).text("spark").u32(1).vec3(V3(-0.5f, -0.5f, -0.5f)).vec3(V3(0.5f, 0.5f, 0.5f));
        tree.write("game/spark.effect", bytes.u8(1).u32(0).u32(0).str());
        effects = ZEPH::Singleton<ZEPH::EffectSystemManager>::create();
        // Scripts reach the items and missiles too.
        BindingsTest::addScriptClasses();
        DropItemClient::registerClass();
        MissileClient::registerClass();
        ItemWorldFixture::SetUp();
        ASSERT_EQ(BindingsTest::registerInstanceWriter(world->getLuaState(), world.get()), "");
        root->frameMove(16);
    }
    void TearDown() override
    {
        items.clear();
        missiles.clear();
        ItemWorldFixture::TearDown();
        ZEPH::Singleton<ZEPH::EffectSystemManager>::destroy();
        files.reset();
        paths.reset();
        ZEPH::Singleton<ZEPH::Root>::destroy();
    }

    DropItemClient& makeItem(std::int32_t objectId = 12)
    {
        items.push_back(std::make_unique<DropItemClient>(MeshItemModel, nullptr, world.get(), objectId));
        return *items.back();
    }
    MissileClient& launchMissile(std::shared_ptr<QUADRON::MissileConfig> config)
    {
        missiles.push_back(std::make_unique<MissileClient>(MeshItemModel, std::move(config), world.get(), 7));
        lua_State* L = world->getLuaState();
        EXPECT_EQ(luaL_dostring(L, "return {targetDir = {x = 0, y = 0, z = 1}}"), LUA_OK);
        missiles.back()->initFromTable(LUA_REGISTER::TableVisitor(L, -1, true));
        lua_settop(L, 0);
        return *missiles.back();
    }
    void drawItem(DropItemClient& item) { QUADRON::DropItemRender::current()->render(&item, nullptr, 0.0f); }
    void drawMissile(MissileClient& missile) { QUADRON::MissileRender::current()->render(&missile, nullptr, 1.0f); }

    // The names of the listed records, head first.
    static std::vector<std::string> names(const std::unique_ptr<QUADRON::AttachedEffect>& head)
    {
        std::vector<std::string> out;
        for (const QUADRON::AttachedEffect* record = head.get(); record != nullptr; record = record->next.get())
            out.emplace_back(record->name.c_str());
        return out;
    }

    TempFolder tree;
    ZEPH::Root* root = nullptr;
    std::unique_ptr<TestRootPaths> paths;
    std::unique_ptr<ZEPH::FileResourceManager> files;
    ZEPH::EffectSystemManager* effects = nullptr;
    std::vector<std::unique_ptr<DropItemClient>> items;
    std::vector<std::unique_ptr<MissileClient>> missiles;
};

using Names = std::vector<std::string>;

// Ids count from 1 and name the effect by the object id; a file that gives no effect still uses
// its id up and leaves the list alone; removal by id and by name leaves the rest.
TEST_F(AttachedEffects, DropItemIdsNamesAndRemoval)
{
    DropItemClient& item = makeItem(12);
    const V3 none(std::numeric_limits<float>::max(), 0.0f, 0.0f);
    EXPECT_EQ(item.playEffect("spark.effect", false, -1, V3(0.0f, 1.5f, 0.0f), 90.0f), 1);
    EXPECT_EQ(item.playEffect("spark.effect", false, -1, none, 0.0f), 2);
    EXPECT_EQ(names(item.getEffects()), (Names{"DropItem_12_2", "DropItem_12_1"}));
    ASSERT_NE(effects->getEffectSystem("DropItem_12_1"), nullptr);
    EXPECT_EQ(effects->getEffectSystem("DropItem_12_1")->getState(), ZEPH::EffectSystem::ES_PLAYING);

    // The first hangs 1.5 above the item turned by -90 degrees about y; the second has no offset.
    const QUADRON::AttachedEffect& first = *item.getEffects()->next;
    EXPECT_EQ(first.node->getParent(), item.getSceneNode());
    EXPECT_EQ(first.effect->getParentSceneNode(), first.node);
    expectNear(first.node->getLocalPosition(), V3(0.0f, 1.5f, 0.0f));
    EXPECT_NEAR(first.node->getLocalOrientation().w, std::cos(-0.25f * 3.14159265f), 1e-5f);
    EXPECT_NEAR(first.node->getLocalOrientation().y, std::sin(-0.25f * 3.14159265f), 1e-5f);
    expectNear(item.getEffects()->node->getLocalPosition(), V3(0.0f, 0.0f, 0.0f));

    EXPECT_EQ(item.playEffect("missing.effect", false, -1, none, 0.0f), 3);
    EXPECT_EQ(names(item.getEffects()), (Names{"DropItem_12_2", "DropItem_12_1"}));
    EXPECT_EQ(item.playEffect("spark.effect", true, -1, none, 0.0f), 4);
    item.removeEffect(3);
    EXPECT_EQ(names(item.getEffects()), (Names{"DropItem_12_4", "DropItem_12_2", "DropItem_12_1"}));

    // By name from the middle of the list, by id at its end: the effects go with their records.
    item.removeAllEffect("DropItem_12_2");
    item.removeEffect(1);
    EXPECT_EQ(names(item.getEffects()), (Names{"DropItem_12_4"}));
    EXPECT_EQ(effects->getEffectSystem("DropItem_12_2"), nullptr);
    EXPECT_EQ(effects->getEffectSystem("DropItem_12_1"), nullptr);
    EXPECT_EQ(item.getSceneNode()->getChildren().size(), 1u);
}

// Each frame a stopped once-effect goes and any other starts again; a lifetime ends the record
// on its tick, a negative one never.
TEST_F(AttachedEffects, TheRendererRestartsEndsAndDropsEffects)
{
    DropItemClient& item = makeItem(12);
    for (int tick = 0; tick < 100; ++tick)
        world->tick();
    ASSERT_EQ(world->getTickCount(), 100);
    item.playEffect("spark.effect", false, 20, V3(0.0f, 0.0f, 0.0f), 0.0f);
    item.playEffect("spark.effect", false, -1, V3(0.0f, 0.0f, 0.0f), 0.0f);
    item.playEffect("spark.effect", true, -1, V3(0.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_EQ(item.getEffects()->endTick, -1);
    EXPECT_EQ(item.getEffects()->next->next->endTick, 120);

    drawItem(item);
    EXPECT_EQ(names(item.getEffects()), (Names{"DropItem_12_2", "DropItem_12_1"}));
    EXPECT_EQ(effects->getEffectSystem("DropItem_12_3"), nullptr);
    EXPECT_EQ(item.getEffects()->effect->getState(), ZEPH::EffectSystem::ES_PLAYING);

    for (int tick = 100; tick < 119; ++tick)
        world->tick();
    drawItem(item);
    EXPECT_EQ(names(item.getEffects()), (Names{"DropItem_12_2", "DropItem_12_1"}));
    world->tick();
    drawItem(item);
    EXPECT_EQ(names(item.getEffects()), (Names{"DropItem_12_2"}));
    for (int tick = 0; tick < 50; ++tick)
        world->tick();
    drawItem(item);
    EXPECT_EQ(names(item.getEffects()), (Names{"DropItem_12_2"}));

    // A lifetime past the tick counter's range lasts as long as the counter can count.
    item.playEffect("spark.effect", false, std::numeric_limits<std::int32_t>::max(), V3(0.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_EQ(item.getEffects()->endTick, std::numeric_limits<std::int32_t>::max());
    drawItem(item);
    EXPECT_EQ(names(item.getEffects()), (Names{"DropItem_12_4", "DropItem_12_2"}));
}

// An item hidden in the editor leaves its effects as they were: a stopped once-effect stays.
TEST_F(AttachedEffects, AnItemHiddenInTheEditorKeepsItsEffectsStill)
{
    DropItemClient& item = makeItem(12);
    item.playEffect("spark.effect", true, -1, V3(0.0f, 0.0f, 0.0f), 0.0f);
    item.getEffects()->effect->stop(false);
    world->setEditor(true);
    item.setIsVisibleInEditor(false);
    drawItem(item);
    EXPECT_EQ(names(item.getEffects()), (Names{"DropItem_12_1"}));
    item.setIsVisibleInEditor(true);
    drawItem(item);
    EXPECT_TRUE(names(item.getEffects()).empty());
}

// A missile's effects count every attempt in their names and take the turns Qy Qx Qz of the
// negated angles and the scale.
TEST_F(AttachedEffects, MissileNamesTurnsAndScale)
{
    MissileClient& missile = launchMissile(std::make_shared<QUADRON::MissileConfig>());
    missile.playEffect("missing.effect", false, -1, V3(0.0f, 0.0f, 0.0f), 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(missile.getEffects(), nullptr);
    missile.playEffect1("spark.effect", false, -1, V3(1.0f, 2.0f, 3.0f), 90.0f, 90.0f, 0.0f, V3(2.0f, 3.0f, 4.0f));
    EXPECT_EQ(names(missile.getEffects()), (Names{"Missile_7_2"}));
    ASSERT_NE(effects->getEffectSystem("Missile_7_2"), nullptr);

    const QUADRON::AttachedEffect& record = *missile.getEffects();
    expectNear(record.node->getLocalPosition(), V3(1.0f, 2.0f, 3.0f));
    expectNear(record.node->getLocalScaling(), V3(2.0f, 3.0f, 4.0f));
    // Qy(-90) Qx(-90); the other order would give z = +0.5.
    const float h = std::sqrt(0.5f);
    const ZEPH::Quaternion expected = ZEPH::Quaternion(h, 0.0f, -h, 0.0f) * ZEPH::Quaternion(h, -h, 0.0f, 0.0f);
    const ZEPH::Quaternion& turn = record.node->getLocalOrientation();
    EXPECT_NEAR(turn.w, expected.w, 1e-5f);
    EXPECT_NEAR(turn.x, expected.x, 1e-5f);
    EXPECT_NEAR(turn.y, expected.y, 1e-5f);
    EXPECT_NEAR(turn.z, expected.z, 1e-5f);
    EXPECT_NEAR(expected.w, 0.5f, 1e-5f);
    EXPECT_NEAR(expected.x, -0.5f, 1e-5f);
    EXPECT_NEAR(expected.y, -0.5f, 1e-5f);
    EXPECT_NEAR(expected.z, -0.5f, 1e-5f);
}

// A vanishing missile without "vanishShow" draws no model but keeps its effects going; with
// item id 0 the same holds in flight.
TEST_F(AttachedEffects, AVanishingMissileKeepsItsEffectsWithoutItsModel)
{
    auto config = std::make_shared<QUADRON::MissileConfig>();
    config->initShow = true;
    config->vanishShow = false;
    MissileClient& missile = launchMissile(config);
    missile.playEffect("spark.effect", false, -1, V3(0.0f, 0.0f, 0.0f), 0.0f, 0.0f, 0.0f);
    missile.playEffect("spark.effect", true, -1, V3(0.0f, 0.0f, 0.0f), 0.0f, 0.0f, 0.0f);
    drawMissile(missile);
    ASSERT_EQ(models[MeshItemModel - 1]->draws.size(), 1u);
    EXPECT_EQ(names(missile.getEffects()), (Names{"Missile_7_1"}));

    missile.playEffect("spark.effect", true, -1, V3(0.0f, 0.0f, 0.0f), 0.0f, 0.0f, 0.0f);
    missile.vanish();
    ASSERT_NE(missile.getVanishTick(), 0);
    missile.setPosition(V3(0.0f, 4.0f, 0.0f));
    drawMissile(missile);
    EXPECT_EQ(models[MeshItemModel - 1]->draws.size(), 1u);
    EXPECT_EQ(names(missile.getEffects()), (Names{"Missile_7_1"}));
    EXPECT_EQ(missile.getEffects()->effect->getState(), ZEPH::EffectSystem::ES_PLAYING);
    expectNear(missile.getSceneNode()->getWorldPosition(), V3(0.0f, 4.0f, 0.0f));
}

// Effects a script plays on a dropped item or a missile, the permanent ones too, are charged to
// its state while their records stay: a kept loop is refused within the state's room, and the
// objects' end gives the charges back.
TEST_F(AttachedEffects, EffectsAScriptPlaysAreChargedToItsStateWhileTheyStay)
{
    lua_State* L = world->getLuaState();
    LUA_REGISTER::ScriptBounds& bounds = *LUA_REGISTER::ScriptBounds::of(L);
    DropItemClient& item = makeItem();
    MissileClient& missile = launchMissile(std::make_shared<QUADRON::MissileConfig>());
    LUA_REGISTER::pushInstance(L, &item);
    lua_setglobal(L, "item");
    LUA_REGISTER::pushInstance(L, &missile);
    lua_setglobal(L, "missile");
    ASSERT_EQ(TestSupport::runLua(L, "offset = {x = 0, y = 0, z = 0} scale = {x = 1, y = 1, z = 1}"), "");
    struct Case
    {
        const char* call;
        const std::unique_ptr<QUADRON::AttachedEffect>& effects;
    };
    const Case cases[] = {
        {"item:playEffect('spark.effect', false, -1, offset, 0)", item.getEffects()},
        {"missile:playEffect('spark.effect', false, -1, offset, 0, 0, 0)", missile.getEffects()},
        {"missile:playEffect1('spark.effect', false, -1, offset, 0, 0, 0, scale)", missile.getEffects()},
    };
    lua_gc(L, LUA_GCCOLLECT, 0);
    const std::size_t chargedBefore = bounds.nativeBytesInUse();
    constexpr std::size_t Room = std::size_t(1) << 20;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        const std::size_t before = names(c.effects).size();
        bounds.setMemoryLimit(bounds.bytesInUse() + bounds.nativeBytesInUse() + Room);
        EXPECT_EQ(TestSupport::runLuaInCall(L, std::string("for i = 1, 100000 do ") + c.call + " end"),
                  "not enough memory");
        const std::size_t made = names(c.effects).size() - before;
        EXPECT_GT(made, 0u);
        EXPECT_LE(made * QUADRON::AttachedEffect::scriptRecordBytes(), Room);
        EXPECT_LE(bounds.bytesInUse() + bounds.nativeBytesInUse(), bounds.memoryLimit());
        bounds.setMemoryLimit(0);
    }
    const std::size_t kept = names(item.getEffects()).size() + names(missile.getEffects()).size();
    EXPECT_GE(bounds.nativeBytesInUse(), chargedBefore + kept * QUADRON::AttachedEffect::scriptRecordBytes());
    ASSERT_EQ(TestSupport::runLua(L, "item = nil missile = nil"), "");
    items.clear();
    missiles.clear();
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(bounds.nativeBytesInUse(), chargedBefore);
}
}
