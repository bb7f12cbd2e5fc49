/*
 * Checks what a terrain's engineSaveCallback answers, both in C++ and through Lua: one entry per
 * shape in the scene, holding the shape's instance ID, the key "staticBatchNo" and its batch name.
 * The callback first rebuilds the static batching, so it also writes batch files and raises the
 * build counts. The fixture therefore gives the world a batch manager over a temporary folder
 * before the editor scene receives its terrain.
 */
#include "engine/config/WorldConfig.h"
#include "logic/csg/MeshPart.h"
#include "logic/csg/MeshPartManager.h"
#include "logic/csg/Part.h"
#include "logic/instance/InstanceReference.h"
#include "logic/instance/Workspace.h"
#include "logic/nodes/AutoStaticBatchShapeAccess.h"
#include "logic/nodes/Folder.h"
#include "logic/nodes/TerrainEngineSave.h"
#include "logic/voxel/terrain/VoxelTerrain.h"
#include "logic/world/StaticBatchManager.h"
#include "tests/logic/csg/CSGShapeTestSupport.h"
#include "tests/support/LuaEval.h"
#include "tests/support/StaleTempFolders.h"
#include "tests/support/TempFolderRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
using QUADRON::EngineSaveParams;

// An editor scene with its terrain, over a batch manager writing into a temporary game folder.
class TerrainEngineSaveTest : public CSGShapeTest::ShapeFixture
{
protected:
    void SetUp() override
    {
        QUADRON::MeshPart::registerClass();
        QUADRON::Folder::registerClass();
        // Before the world: its script state opens the classes registered by then.
        QUADRON::VoxelTerrain::registerClass();
        ShapeFixture::SetUp();
        // Puts in place the function behind engineSaveCallback, which the tests call through the
        // terrain.
        QUADRON::installTerrainEngineSave();
        root = TestSupport::makeTempFolder("pelorin-engine-save-");
        TestSupport::registerTempFolder(root);
        // The manager receives the folder as text with a closing slash, so that file names can
        // follow it directly.
        world->setStaticBatchManager(std::make_unique<QUADRON::StaticBatchManager>((root.string() + "/").c_str()));
        meshParts = QUADRON::MeshPartManager::replace("");
        world->setEditor(true);
        terrain = QUADRON::VoxelTerrain::createTerrain("map");
        scene->setTerrain(terrain);
        // The terrain becomes a child of the root as well as the scene's terrain, yet it must not
        // appear among the saved shapes.
        terrain->setParent(scene->getRoot());
    }

    void TearDown() override
    {
        // The configuration is global, so the flag one test turns on is turned off again here for
        // the tests that follow.
        ZEPH::WorldConfig::Load(R"({"partGameStaticBatch": false, "partEditorStaticBatch": true})");
        // Created by createTerrain and not by the fixture's make, so it is destroyed here while
        // its world still exists.
        terrain->destroy();
        ShapeFixture::TearDown();
        QUADRON::MeshPartManager::destroy();
        // Removed last, once the world whose batch manager writes into the folder has been taken
        // down.
        TestSupport::removeTempFolder(root);
    }

    QUADRON::AutoStaticBatch& autoBatch() { return world->getStaticBatchManager().getAutoStaticBatch(); }

    template <typename Kind>
    Kind* addShape(QUADRON::Instance* parent)
    {
        Kind* shape = make<Kind>();
        shape->setNetworkOwner(QUADRON::BasePart::NoOwner);
        shape->setParent(parent);
        return shape;
    }

    std::filesystem::path root;
    QUADRON::MeshPartManager* meshParts = nullptr;
    QUADRON::VoxelTerrain* terrain = nullptr;
};

TEST_F(TerrainEngineSaveTest, ASceneWithoutShapesGivesAnEmptyTable)
{
    // The scene holds the terrain alone, so an empty answer shows that the terrain does not report
    // itself.
    EXPECT_TRUE(terrain->engineSaveCallback().empty());
    LUA_REGISTER::pushInstance(L, terrain);
    lua_setglobal(L, "terrain");
    EXPECT_EQ(TestSupport::runLua(L, "local saved = terrain:engineSaveCallback() assert(type(saved) == 'table' and #saved == 0)"), "");
}

TEST_F(TerrainEngineSaveTest, EveryShapeReportsItsBatchDepthFirstAfterTheBatchingRebuilt)
{
    auto* folder = make<QUADRON::Folder>();
    folder->setParent(scene->getRoot());
    QUADRON::Part* nested = addShape<QUADRON::Part>(folder);
    // A mesh part answers with its own property, which the collection sets, never the batching's.
    QUADRON::MeshPart* mesh = addShape<QUADRON::MeshPart>(scene->getRoot());
    // Added to the root after the folder and the mesh part. Depth first, the part inside the
    // folder comes first, then the mesh part, then this one.
    QUADRON::Part* last = addShape<QUADRON::Part>(scene->getRoot());

    // Turns on batching for the game; the shapes must also be installed before the batching can
    // read them.
    ZEPH::WorldConfig::Load(R"({"partGameStaticBatch": true})");
    QUADRON::installAutoStaticBatchShapes();
    const std::filesystem::path partFile =
        world->getStaticBatchManager().batchFilePath("map", "part.batch").c_str();
    QUADRON::AutoStaticBatch& editorBatch = world->getStaticBatchManager().getEditorAutoStaticBatch();
    // Counts are compared with their values from before the call, because earlier set-up may
    // already have built. One save must rebuild the game's and the editor's batching exactly once
    // each.
    const std::uint32_t gameBuilds = autoBatch().getBuildCount();
    const std::uint32_t editorBuilds = editorBatch.getBuildCount();

    const std::vector<EngineSaveParams> saved = terrain->engineSaveCallback();
    EXPECT_EQ(autoBatch().getBuildCount(), gameBuilds + 1);
    EXPECT_EQ(editorBatch.getBuildCount(), editorBuilds + 1);
    EXPECT_TRUE(std::filesystem::exists(partFile));
    struct Expected
    {
        std::int64_t id;
        std::string value;
    };
    // Called after the save, so it reads the names the rebuild has just assigned and not those
    // from before it.
    const auto gameBatchOf = [&](QUADRON::Instance* shape) {
        return std::string(autoBatch().getBatchName(shape->getInstanceID()).c_str());
    };
    const Expected expected[] = {{nested->getInstanceID(), gameBatchOf(nested)},
                                 {mesh->getInstanceID(), mesh->getStaticBatchNo().c_str()},
                                 {last->getInstanceID(), gameBatchOf(last)}};
    ASSERT_EQ(saved.size(), std::size(expected));
    for (std::size_t i = 0; i < saved.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(saved[i].instanceID, expected[i].id);
        EXPECT_EQ(saved[i].key, "staticBatchNo");
        EXPECT_EQ(saved[i].value.c_str(), expected[i].value);
    }

    LUA_REGISTER::pushInstance(L, terrain);
    lua_setglobal(L, "terrain");
    // Lua compares IDs, so the shapes are handed over as integers and not as instances.
    lua_pushinteger(L, nested->getInstanceID());
    lua_setglobal(L, "nested");
    lua_pushinteger(L, last->getInstanceID());
    lua_setglobal(L, "last");
    // This call saves a second time and must give the same three entries in the same order. Lua
    // counts from 1, so saved[3] is the last part; on failure the message is the number of
    // entries.
    EXPECT_EQ(TestSupport::runLua(L, "local saved = terrain:engineSaveCallback() "
                                     "assert(#saved == 3 and saved[1].instanceID == nested and saved[3].instanceID == last "
                                     "and saved[3].key == 'staticBatchNo', #saved)"),
              "");
}
}
