/*
 * Checks what a SceneClient sets up while it is built and takes down when it is destroyed: its
 * material table with the script's additions, its shadow listener and callback, and the quality
 * level of its batch sets. The tests build further scenes beside the fixture's client. The Lua
 * function or engine singletons a scene is to find must be in place before its construction, so
 * each test prepares them first.
 */
#include "tests/client/scene/SceneClientTestSupport.h"

#include "client/scene/PartMaterialMapping.h"
#include "client/scene/StaticBatchRenderer.h"
#include "client/scene/StaticMeshBatchRenderer.h"
#include "engine/root/Root.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/scenerender/ShadowMap.h"
#include "tests/engine/system/LogCapture.h"

#include <lua.hpp>

namespace SceneClientTest
{
namespace
{
using ConstructionTest = SceneClientFixture;

TEST_F(ConstructionTest, TheScriptsTexturesFollowTheBuiltInOnes)
{
    // The script fills the table it is handed. Entries 1, 2 and 3 become layers 21, 22 and 23,
    // after the 21 built-in ones.
    ASSERT_EQ(luaL_dostring(L, R"(
        function part_operation_event(name, textures)
            if name == "loadAdditionalMaterial" then
                textures[1] = "game_stone.tga"
                textures[2] = 7
                textures[3] = "part_muban.tga"
            end
        end)"),
              LUA_OK);
    QUADRON::SceneClient second(901, map.get(), world.get());
    const auto& mappings = second.getMaterialMappings();
    // 21 built-in names and three additions make 23, not 24, because "part_muban.tga" was already
    // a key.
    EXPECT_EQ(mappings.size(), 23u);
    EXPECT_EQ(mappings.at("part_suliao.tga"), 0);
    EXPECT_EQ(mappings.at("part_shihuizhuan.tga"), 20);
    EXPECT_EQ(mappings.at("game_stone.tga"), 21);
    // The script put the number 7 in the table; it is taken as the text "7".
    EXPECT_EQ(mappings.at("7"), 22);
    EXPECT_EQ(mappings.at("part_muban.tga"), 23) << "a repeated name takes the later layer";
    const auto& textures = second.getPartBatchSet()->getPartTextureSet();
    // As long as the largest layer: the replaced built-in layer 2 is left without a name.
    ASSERT_EQ(textures.size(), 24u);
    EXPECT_EQ(textures[21], "game_stone.tga");
    EXPECT_EQ(textures[2], "");
    EXPECT_EQ(textures[23], "part_muban.tga");
    // Asked of the class, not of a scene, so the table built by the constructor also has to reach
    // the shapes.
    EXPECT_EQ(QUADRON::CSGShape::getMaterialMapping("game_stone.tga"), 21) << "the shapes read the same table";
}

TEST_F(ConstructionTest, AFailingMaterialScriptIsLoggedAndConstructionGoesOn)
{
    ASSERT_EQ(luaL_dostring(L, "function part_operation_event() error('no materials here') end"), LUA_OK);
    // Counted beforehand, so that a matching line logged earlier cannot pass for the one expected
    // from the second scene.
    const std::size_t before = LogCapture::countContaining("no materials here");
    QUADRON::SceneClient second(901, map.get(), world.get());
    EXPECT_GT(LogCapture::countContaining("no materials here"), before);
    EXPECT_EQ(second.getMaterialMappings().size(), static_cast<std::size_t>(QUADRON::PartMaterialMapping::BuiltInCount));
    // The mesh batch set exists, so construction was not cut short by the script's error.
    EXPECT_NE(second.getMeshBatchSet(), nullptr);
}

TEST_F(ConstructionTest, ShadowTypeChangesReachEveryLiveSceneAndNoDestroyedOne)
{
    // The scene constructor registers with the root's shadow settings and the scene manager's
    // shadow map, so all of these are made before the scenes.
    ZEPH::Root* root = ZEPH::Root::create();
    auto* engineScenes = ZEPH::SceneManager::create();
    *engineScenes->getShadowMap() = new ZEPH::ShadowMap();
    ZEPH::ShadowSettings& shadow = root->getRenderSettings().shadow();
    {
        // Held by a pointer so that it can be destroyed while the second scene, built later, lives
        // on.
        auto first = std::make_unique<QUADRON::SceneClient>(901, map.get(), world.get());
        QUADRON::SceneClient second(902, map.get(), world.get());
        ZEPH::ShadowMap* shadowMap = *engineScenes->getShadowMap();
        EXPECT_TRUE(shadowMap->hasShadowCallback("PartStaticBatch"));
        EXPECT_EQ(engineScenes->getAbstractScene(), &second);
        // The listener name carries the scene id, as in "SceneClient901", so each scene can remove
        // its own listener without touching another's.
        EXPECT_NE(first->getShaderListenerName(), second.getShaderListenerName());

        shadow.setShadowType(ZEPH::ShadowSettings::Pcf);
        EXPECT_EQ(first->getPartBatchSet()->getShadowType(), ZEPH::ShadowSettings::Pcf);
        EXPECT_EQ(second.getPartBatchSet()->getShadowType(), ZEPH::ShadowSettings::Pcf);

        // The shadow callback has one name for all scenes, and the second scene has taken it over.
        // The first scene's destructor may remove its listener but must leave that callback and
        // the current scene alone.
        first.reset();
        EXPECT_FALSE(shadow.hasShaderChangeListener("SceneClient901"));
        EXPECT_TRUE(shadowMap->hasShadowCallback("PartStaticBatch")) << "the newer scene's callback stays";
        // A change after the first scene went reaches only the second (the sanitizers watch).
        shadow.setShadowType(ZEPH::ShadowSettings::Csm);
        EXPECT_EQ(second.getPartBatchSet()->getShadowType(), ZEPH::ShadowSettings::Csm);
        EXPECT_EQ(engineScenes->getAbstractScene(), &second);
    }
    // The second scene ended with the block. It was the owner of both, so now the callback and the
    // current scene are gone.
    EXPECT_FALSE((*engineScenes->getShadowMap())->hasShadowCallback("PartStaticBatch"));
    EXPECT_EQ(engineScenes->getAbstractScene(), nullptr);
    // The test made this shadow map with new, so it deletes it and clears the slot before the
    // manager is destroyed; otherwise the manager would hold a dangling pointer.
    delete *engineScenes->getShadowMap();
    *engineScenes->getShadowMap() = nullptr;
    ZEPH::Singleton<ZEPH::SceneManager>::destroy();
    ZEPH::Singleton<ZEPH::Root>::destroy();
}

TEST_F(ConstructionTest, QualityChangesReachBothBatchSets)
{
    ZEPH::Root* root = ZEPH::Root::create();
    root->getRenderSettings().setCurQualityLevel(2);
    // The fixture's client was built before the level was set and learns of it through this call.
    // The second scene below is built afterwards and needs no call.
    client->onQualityChanged();
    EXPECT_EQ(client->getPartBatchSet()->getQualityLevel(), 2);
    EXPECT_EQ(client->getMeshBatchSet()->getQualityLevel(), 2);
    QUADRON::SceneClient second(901, map.get(), world.get());
    EXPECT_EQ(second.getPartBatchSet()->getQualityLevel(), 2) << "made for the root's current level";
    ZEPH::Singleton<ZEPH::Root>::destroy();
}
}
}
