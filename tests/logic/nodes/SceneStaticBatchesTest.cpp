/*
 * Builds small scenes, runs collectStaticBatches over them for the map "map", and reads the result
 * back from the world's StaticBatchManager. Plain parts and part operations land in a table keyed
 * by batch name, while mesh parts go into a separate list of mesh batches and get a batch number
 * written back on them. The fixture supplies textured meshes and entities so that mesh parts have
 * something drawn to collect. Engine version and the set of parts being edited are global state,
 * which the teardown puts back.
 */
#include "engine/model/Mesh.h"
#include "engine/model/ModelEntity.h"
#include "engine/model/SubMesh.h"
#include "engine/texture/Texture.h"
#include "logic/csg/MeshPart.h"
#include "logic/csg/MeshPartManager.h"
#include "logic/csg/Part.h"
#include "logic/nodes/Folder.h"
#include "logic/nodes/PartOperation.h"
#include "logic/nodes/SceneStaticBatches.h"
#include "logic/version/EngineVersionSetting.h"
#include "logic/world/StaticBatchManager.h"
#include "tests/logic/csg/CSGShapeTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using QUADRON::MeshPart;
using QUADRON::StaticBatchManager;
using V3 = ZEPH::Vector3;

// A mesh part drawn by an entity of the test's, as the client's mesh part is.
class DrawnMeshPart : public MeshPart
{
public:
    // Stays null until a test assigns an entity; a null one stands for a mesh part with logic but
    // nothing drawn.
    ZEPH::ModelEntity* getModelEntity() override { return entity; }
    ZEPH::ModelEntity* entity = nullptr;
};

// A mesh of one textured sub-mesh of the given vertex count (whole triangles).
std::unique_ptr<ZEPH::Mesh> meshOf(std::size_t vertices, ZEPH::Texture& texture)
{
    auto mesh = std::make_unique<ZEPH::Mesh>("batched.mesh");
    // All positions are the origin, because the tests count vertices and never look at the mesh's
    // shape. The texture is set by hand since no image file is loaded for the name.
    mesh->createCSGSubMesh(std::vector<V3>(vertices, V3(0, 0, 0)), {}, {}, "batched.png", {})
        ->setTexture(0, &texture);
    return mesh;
}

class SceneStaticBatchesTest : public CSGShapeTest::ShapeFixture
{
protected:
    void SetUp() override
    {
        MeshPart::registerClass();
        QUADRON::PartOperation::registerClass();
        ShapeFixture::SetUp();
        // A fresh manager for each test, so that no collision record is carried over from another
        // one.
        manager = QUADRON::MeshPartManager::replace("");
        QUADRON::CollisionInfo quad;
        quad.vertices = {V3(-1, -1, 0), V3(1, -1, 0), V3(1, 1, 0)};
        quad.indices = {0, 1, 2};
        quad.boxVMin = V3(-1, -1, -1);
        quad.boxVMax = V3(1, 1, 1);
        // The name has to match the one addMeshPart gives to setMesh, so that the part finds this
        // record.
        manager->addLocalCollisionInfo("batched.mesh", quad);
    }

    void TearDown() override
    {
        // The version is global and one test changes it several times; without this the last value
        // would reach later tests.
        QUADRON::EngineVersionSetting::setEngineVersion(QUADRON::EngineVersionSetting::DefaultEngineVersion);
        QUADRON::AutoStaticBatch::resetEditorParts();
        ShapeFixture::TearDown();
        // Destroyed after the base teardown, so the manager still exists while the world and its
        // parts are taken down.
        QUADRON::MeshPartManager::destroy();
    }

    StaticBatchManager& batches() { return world->getStaticBatchManager(); }

    QUADRON::Part* addPart(const char* batchName, QUADRON::Instance* parent = nullptr)
    {
        auto* part = make<QUADRON::Part>();
        part->setNetworkOwner(QUADRON::BasePart::NoOwner);
        part->setParent(parent != nullptr ? parent : scene->getRoot());
        // The batch name is stored in the automatic batching under the part's instance ID, not on
        // the part itself, so the part must exist first.
        batches().getAutoStaticBatch().setBatchName(part->getInstanceID(), batchName);
        return part;
    }

    // An anchored, static mesh part drawn at full brightness by an entity of the given mesh.
    DrawnMeshPart* addMeshPart(std::size_t vertices = 3)
    {
        meshes.push_back(meshOf(vertices, texture));
        entities.push_back(std::make_unique<ZEPH::ModelEntity>());
        entities.back()->setMeshes(meshes.back().get(), nullptr, nullptr);
        // The client draws unbatched mesh parts at full brightness.
        entities.back()->setBrightness(ZEPH::Vector4(1.0f, 1.0f, 1.0f, 1.0f));
        auto* part = make<DrawnMeshPart>();
        part->entity = entities.back().get();
        part->setNetworkOwner(QUADRON::BasePart::NoOwner);
        part->setParent(scene->getRoot());
        part->setMesh("batched.mesh");
        part->setUseAnchor(true);
        part->setBatchType(ZEPH::BatchType::Static);
        // A leftover number, so that a test can tell a number that was cleared or rewritten from
        // one that was never touched.
        part->setStaticBatchNo("old");
        return part;
    }

    // Each test mesh part adds three vertices.
    std::size_t meshPartCount() const
    {
        std::size_t vertices = 0;
        for (const auto& batch : world->getStaticBatchManager().getStaticMeshBatchData("map"))
            vertices += batch->vertices.size();
        return vertices / 3;
    }

    QUADRON::MeshPartManager* manager = nullptr;
    ZEPH::Texture texture{0, ZEPH::PF_RGB32_FLOAT, 0, 8, 8, 1, 0};
    // Entities are given plain pointers to these meshes, and parts plain pointers to the entities.
    // Holding both through unique_ptr keeps the addresses stable as the vectors grow. Members are
    // destroyed in reverse order, so the entities go before the meshes and the meshes before the
    // texture.
    std::vector<std::unique_ptr<ZEPH::Mesh>> meshes;
    std::vector<std::unique_ptr<ZEPH::ModelEntity>> entities;
};

TEST_F(SceneStaticBatchesTest, PartsWithABatchNameAreCollectedUnlessBeingEdited)
{
    // The client's surfaces carry the normals a batch packs.
    clientWorld();
    auto* folder = make<QUADRON::Folder>();
    folder->setParent(scene->getRoot());
    QUADRON::Part* nested = addPart("b1", folder);
    nested->setColor(ZEPH::Color(1.0f, 0.5f, 0.0f, 1.0f));
    // An empty batch name must give no entry of its own in the table.
    addPart("");
    // Shares the batch name of the nested part, so if it were collected by mistake the vertex
    // count of "b1" would exceed that of the nested part alone.
    QUADRON::Part* edited = addPart("b1");
    QUADRON::AutoStaticBatch::addEditorPart(edited->getInstanceID());
    // Indexing creates an entry with no part behind it. The table size of 1 below shows that a
    // collection drops what was there before.
    batches().getStaticBatchData("map")["stale"];

    QUADRON::collectStaticBatches(*scene, "map");
    const QUADRON::StaticBatchTable& table = batches().getStaticBatchData("map");
    ASSERT_EQ(table.size(), 1u);
    const QUADRON::StaticBatchData& batch = table.at("b1");
    ASSERT_EQ(batch.vertices.size(), nested->getSurfaces().back().positions.size());
    // Colours are packed as bytes with rounding: 0.5 * 255 = 127.5 becomes 128, where truncation
    // would give 127.
    const std::uint8_t colour[4] = {255, 128, 0, 255};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(batch.vertices[0].colour[i], colour[i]) << i;
}

TEST_F(SceneStaticBatchesTest, APartOperationIsCollectedUnderItsBatchName)
{
    clientWorld();
    auto* operation = make<QUADRON::PartOperation>();
    operation->setParent(scene->getRoot());
    auto* shape = make<CSGShapeTest::TestShape>();
    operation->addCSGChild(shape);
    // The merge has to succeed before the shape update is requested, since the merged shape is
    // what the batch takes its vertices from.
    ASSERT_NE(operation->mergeShapes(), nullptr);
    operation->requestShapeUpdate();
    batches().getAutoStaticBatch().setBatchName(operation->getInstanceID(), "ops");
    QUADRON::collectStaticBatches(*scene, "map");
    const QUADRON::StaticBatchTable& table = batches().getStaticBatchData("map");
    ASSERT_EQ(table.count("ops"), 1u);
    EXPECT_FALSE(table.at("ops").vertices.empty());
}

TEST_F(SceneStaticBatchesTest, MeshPartsAreClearedAndTheTakenOnesMarked)
{
    DrawnMeshPart* taken = addMeshPart();
    DrawnMeshPart* logicOnly = addMeshPart();
    // With no entity there is nothing to batch, yet the "old" number must still be cleared to an
    // empty one.
    logicOnly->entity = nullptr;
    QUADRON::collectStaticBatches(*scene, "map");
    EXPECT_EQ(meshPartCount(), 1u);
    EXPECT_EQ(taken->getStaticBatchNo(), "1");
    EXPECT_EQ(logicOnly->getStaticBatchNo(), "");
    // The entity started at full brightness, so 153 / 255 = 0.6 was set by the collection. The
    // fourth component keeps its 1, and the batch key carries the same 0.6 in its colour.
    const ZEPH::Vector4& brightness = taken->entity->getBrightness();
    EXPECT_FLOAT_EQ(brightness.x, 153.0f / 255.0f);
    EXPECT_FLOAT_EQ(brightness.w, 1.0f);
    EXPECT_FLOAT_EQ(batches().getStaticMeshBatchData("map").at(0)->key.multiCalColor.r, 153.0f / 255.0f);
}

TEST_F(SceneStaticBatchesTest, EngineVersionsAskForAnchoringOrTheStaticBatchType)
{
    struct Case
    {
        std::int32_t version;
        bool anchored;
        ZEPH::BatchType type;
        bool collected;
    };
    // At 35000 anchoring decides and the batch type is ignored; at 25000 the static type decides
    // and anchoring is ignored; at 10000 a part with neither is still taken.
    const Case cases[] = {
        {35000, false, ZEPH::BatchType::Static, false}, {35000, true, ZEPH::BatchType::Dynamic, true},
        {25000, true, ZEPH::BatchType::Dynamic, false}, {25000, false, ZEPH::BatchType::Static, true},
        {10000, false, ZEPH::BatchType::Dynamic, true},
    };
    for (const Case& c : cases)
    {
        DrawnMeshPart* part = addMeshPart();
        part->setUseAnchor(c.anchored);
        part->setBatchType(c.type);
        // Set before collecting, because the rule is chosen while the scene is collected.
        QUADRON::EngineVersionSetting::setEngineVersion(c.version);
        QUADRON::collectStaticBatches(*scene, "map");
        EXPECT_EQ(meshPartCount(), c.collected ? 1u : 0u) << c.version << " " << c.anchored;
        part->destroy();
        // The part has to be gone before the next case, or it could be counted there too and break
        // the expected 0 or 1.
        sceneManager.processRemoveList();
    }
}

TEST_F(SceneStaticBatchesTest, LargeDenseOrTranslucentMeshPartsAreRefused)
{
    // 5001 is a multiple of three, so the mesh still consists of whole triangles: 1667 of them.
    // Had it been taken, meshPartCount would answer 1667 instead of 0.
    DrawnMeshPart* dense = addMeshPart(5001);
    QUADRON::collectStaticBatches(*scene, "map");
    EXPECT_EQ(meshPartCount(), 0u);
    dense->destroy();

    DrawnMeshPart* large = addMeshPart();
    // The mesh itself is the small default one, so the refusal comes from the size of the part and
    // not from its vertices.
    large->setSize(V3(180, 180, 180));
    QUADRON::collectStaticBatches(*scene, "map");
    EXPECT_EQ(meshPartCount(), 0u);
    large->destroy();

    DrawnMeshPart* translucent = addMeshPart();
    translucent->setAlpha(0.9f);
    QUADRON::collectStaticBatches(*scene, "map");
    EXPECT_EQ(meshPartCount(), 0u);
    // The same part is accepted once opaque again, which ties the refusal above to its alpha and
    // shows that a refusal is not remembered.
    translucent->setAlpha(1.0f);
    QUADRON::collectStaticBatches(*scene, "map");
    EXPECT_EQ(meshPartCount(), 1u);
}
}
