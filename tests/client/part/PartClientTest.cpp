/*
 * Checks the client versions of parts and part operations from creation to drawing: which model
 * and mesh they hold, when a rebuild replaces the mesh, how decals become sub-meshes, and when the
 * scene draws them. Most tests add a twin to the fixture's scene, change it or render it directly,
 * and then read the state of its mesh or model. Surfaces are built at once unless a test first
 * starts the worker, after which completions have to be pumped on the main thread. The tests set
 * the fixture's tick and partial fields to control the clock that drawing reads.
 */
#include "tests/client/part/PartClientTestSupport.h"

#include "engine/config/WorldConfig.h"
#include "engine/rendercore/Material.h"
#include "engine/model/SubMesh.h"
#include "tests/logic/bindings/support/InstanceWriterSupport.h"
#include "tests/support/LuaEval.h"

#include <lua.hpp>

#include <cstdio>
#include <string>

namespace PartClientTest
{
namespace
{
using QUADRON::PartClient;
using QUADRON::PartOperationClient;
using ZEPH::Vector3;

// Gives an empty string for a shape without a mesh, so a comparison fails with a readable message
// instead of following a null pointer.
std::string meshName(const QUADRON::CSGShapeClient& shape)
{
    return shape.getMesh() != nullptr ? std::string(shape.getMesh()->getName().c_str()) : std::string();
}

std::string numbered(std::int32_t n)
{
    // The prefix takes 10 characters, a 32-bit number at most 11 with its sign, and the terminator
    // one, so 22 of the 32 bytes are enough.
    char name[32];
    std::snprintf(name, sizeof(name), "mesh_name_%d", n);
    return name;
}

// Whether the last render reached the model: a drawn model is no longer dirty.
bool drawnSinceRebuild(const QUADRON::CSGShapeClient& shape)
{
    return shape.getModel() != nullptr && !shape.getModel()->isDirty();
}
}

TEST_F(PartClientFixture, TheCreatorsMakeTheTwinsWithAModelOfTheShapeKindAndThePlaceholderMesh)
{
    PartClient* part = create<PartClient>("Part");
    PartOperationClient* operation = create<PartOperationClient>("PartOperation");
    ASSERT_NE(part, nullptr);
    ASSERT_NE(operation, nullptr);
    for (const char* key : {"PartClient", "Part", "CSGShape", "BasePart", "MovableNode", "Instance"})
        EXPECT_TRUE(part->isKindOf(ZEPH::StringName(key))) << key;
    EXPECT_TRUE(operation->isKindOf(ZEPH::StringName("PartOperation")));
    ASSERT_NE(part->getPartModel(), nullptr);
    ASSERT_NE(operation->getPartModel(), nullptr);
    EXPECT_EQ(part->getPartModel()->getMeshKind(), 1);
    EXPECT_EQ(operation->getPartModel()->getMeshKind(), QUADRON::CSGShapeClient::OperationKind);
    // Neither twin has been put in the scene yet, so no surface has been built and the placeholder
    // is still in use.
    EXPECT_EQ(meshName(*part), "empty_mesh.mesh");
    // Every twin draws its own model, cloned from the one prototype.
    EXPECT_NE(part->getModel(), operation->getModel());

    // A shape without surfaces keeps the mesh it has.
    part->rebuildMesh(*part);
    EXPECT_EQ(meshName(*part), "empty_mesh.mesh");
    // These two never got a parent in the scene, so the test destroys them itself and runs the
    // remove list.
    part->destroy();
    operation->destroy();
    sceneManager.processRemoveList();
}

TEST_F(PartClientFixture, MeshNamesIncreaseAcrossShapesAndAreNeverReused)
{
    PartClient* first = add<PartClient>("Part", Vector3(0.0f, 0.0f, -5.0f));
    ASSERT_NE(first, nullptr);
    // The counter is static and shared by both kinds of shape, and earlier tests may have advanced
    // it. The checks therefore compare with the number read here and not with a fixed one.
    const std::int32_t firstNumber = QUADRON::CSGShapeClient::lastMeshNumber();
    EXPECT_EQ(meshName(*first), numbered(firstNumber));
    PartOperationClient* second = add<PartOperationClient>("PartOperation", Vector3(2.0f, 0.0f, -5.0f));
    ASSERT_NE(second, nullptr);
    // Only an increase is required, not a step of one, so adding a shape may use up more than one
    // number.
    EXPECT_GT(QUADRON::CSGShapeClient::lastMeshNumber(), firstNumber);
    EXPECT_EQ(meshName(*second), numbered(QUADRON::CSGShapeClient::lastMeshNumber()));
    // The first rebuilt takes a number past the second's; the old mesh went back.
    const std::string old = meshName(*first);
    first->rebuildMesh(*first);
    EXPECT_EQ(meshName(*first), numbered(QUADRON::CSGShapeClient::lastMeshNumber()));
    EXPECT_NE(meshName(*first), old);
    // Looking up the old name finds nothing, so the manager no longer holds the replaced mesh,
    // while the new name leads to the very mesh the shape uses.
    EXPECT_EQ(ZEPH::MeshManager::Instance()->getByName(old.c_str()), nullptr);
    EXPECT_EQ(ZEPH::MeshManager::Instance()->getByName(meshName(*first).c_str()), first->getMesh());
}

TEST_F(PartClientFixture, ADecalGetsASubMeshOfItsFaceWithTheFaceFlagOfTheShapeKind)
{
    PartClient* cone = add<PartClient>("Part", Vector3(0.0f, 0.0f, -5.0f));
    ASSERT_NE(cone, nullptr);
    cone->setShape(4);
    // Both decals get the same colour, offset and tiling, so differences between their sub-meshes
    // come from the face and the image type alone. The parent is set last, so a decal joins the
    // cone with its values complete.
    auto addDecal = [&](std::int32_t face, std::int32_t imageType) {
        auto* decal = static_cast<QUADRON::Decal*>(QUADRON::Instance::createInstance("Decal"));
        decal->setSurface(static_cast<QUADRON::Surface>(face));
        decal->setImageType(static_cast<QUADRON::ImageType>(imageType));
        decal->setColor(ZEPH::Color(0.25f, 0.5f, 0.75f, 1.0f));
        decal->setAlpha(0.5f);
        decal->setOffset(Vector3(0.1f, 0.2f, 0.0f));
        decal->setTiling(Vector3(2.0f, 3.0f, 1.0f));
        decal->setParent(cone);
        return decal;
    };
    QUADRON::Decal* base = addDecal(5, 1);
    QUADRON::Decal* side = addDecal(4, 0);
    // Rebuilds with both decals in place, so the mesh read below has a sub-mesh for each.
    cone->rebuildMesh(*cone);

    struct Case
    {
        const char* label;
        QUADRON::Decal* decal;
        std::uint32_t face;
        std::uint8_t flag;
        Vector3 offset;
        Vector3 tiling;
    };
    // Image type 1 keeps the decal's offset and tiling. Type 0 ignores them, and its sub-mesh gets
    // offset (0, 0, 0) and tiling (1, 1, 1) although the decal holds (0.1, 0.2, 0) and (2, 3, 1).
    const Case cases[] = {
        {"the cone's base shows through", base, 5, 1, Vector3(0.1f, 0.2f, 0.0f), Vector3(2.0f, 3.0f, 1.0f)},
        {"its other faces do not; a stretched image", side, 4, 0, Vector3(0.0f, 0.0f, 0.0f), Vector3(1.0f, 1.0f, 1.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const ZEPH::Mesh::SubMeshList* list = cone->getMesh()->findSideSubMeshes(c.face);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->size(), 1u);
        // The index counts within the face's own list and not over the whole mesh: each decal is
        // alone on its face, so both have index 0.
        EXPECT_EQ(c.decal->getRenderIndex(), 0);
        const ZEPH::SubMesh& face = *list->front();
        EXPECT_EQ(face.m_csgFlag, c.flag);
        EXPECT_EQ(face.m_side, std::int32_t(c.face));
        EXPECT_FLOAT_EQ(face.m_color[2], 0.75f);
        EXPECT_FLOAT_EQ(face.m_alpha, 0.5f);
        EXPECT_EQ(face.m_offsetParam, c.offset);
        EXPECT_EQ(face.m_uvParam, c.tiling);
    }
    // The shape's own surface first, then one sub-mesh a decal.
    EXPECT_EQ(cone->getMesh()->getSubMeshCount(), 3u);
}

TEST_F(PartClientFixture, ScriptsReachTheTwinsThroughTheLogicClasses)
{
    BindingsTest::addScriptClasses();
    lua_State* L = world->getLuaState();
    ASSERT_EQ(BindingsTest::registerInstanceWriter(L, world.get()), "");
    PartClient* part = add<PartClient>("Part", Vector3(0.0f, 0.0f, -5.0f));
    ASSERT_NE(part, nullptr);
    LUA_REGISTER::pushInstance(L, part);
    lua_setglobal(L, "part");

    // rawget skips metamethods, so the parent entry must be in the class table itself and not be
    // found through inheritance.
    EXPECT_EQ(TestSupport::evalLua(L, "rawget(PartClient, '__parent0')"), "Part");
    // The view distance reaches the logic value and the culling record, each once.
    EXPECT_EQ(TestSupport::runLua(L, "part:setViewDistance(40)"), "");
    // Both bases have a getter of this name. The qualified calls pick one each and bypass virtual
    // dispatch, so the two stored values are checked separately.
    EXPECT_FLOAT_EQ(part->QUADRON::Part::getViewDistance(), 40.0f);
    EXPECT_FLOAT_EQ(part->QUADRON::CullBase::getViewDistance(), 40.0f);
    EXPECT_EQ(TestSupport::evalLua(L, "part:getViewDistance()"), "40.0");
    EXPECT_EQ(TestSupport::runLua(L, "part:setScreenSpaceCullRatioSQ(25)"), "");
    EXPECT_FLOAT_EQ(part->QUADRON::CullBase::getScreenSpaceCullRatioSQ(), 25.0f);
    // The global is cleared while the part still exists, so no script name outlives it.
    lua_pushnil(L);
    lua_setglobal(L, "part");
}

TEST_F(PartClientFixture, AStaticallyBatchedPartIsDrawnByTheSceneOnlyInTheEditor)
{
    // Both batching switches are on for both passes, which leaves the editor flag as the only
    // difference. The configuration is shared by the whole process, hence the ReLoad at the end.
    ASSERT_TRUE(ZEPH::WorldConfig::Load(R"({"partGameStaticBatch": true, "partEditorStaticBatch": true})"));
    BindingsTest::addScriptClasses();
    lua_State* L = world->getLuaState();
    ASSERT_EQ(BindingsTest::registerInstanceWriter(L, world.get()), "");

    for (bool editor : {false, true})
    {
        SCOPED_TRACE(editor ? "in the editor" : "in the game");
        world->setEditor(editor);
        PartClient* part = create<PartClient>("Part");
        ASSERT_NE(part, nullptr);
        LUA_REGISTER::pushInstance(L, part);
        lua_setglobal(L, "part");
        // The batch number is set before the part gets its parent, because entering the scene is
        // the moment at which the scene takes the part or leaves it out.
        EXPECT_EQ(TestSupport::runLua(L, "part:setProperty('staticBatchNo', 'batch1')"), "");
        EXPECT_EQ(part->getStaticBatchNo(), "batch1");
        part->setNetworkOwner(QUADRON::BasePart::NoOwner);
        part->setParent(scene->getRoot());
        EXPECT_EQ(client->hasRenderable(part), editor);
        EXPECT_EQ(part->isAddedToScene(), editor);
        lua_pushnil(L);
        lua_setglobal(L, "part");
        part->setParent(nullptr);
        EXPECT_FALSE(client->hasRenderable(part));
        part->destroy();
    }
    // The last pass leaves the editor flag on, so it is put back here.
    world->setEditor(false);
    sceneManager.processRemoveList();
    ZEPH::WorldConfig::ReLoad();
}

TEST_F(PartClientFixture, AnEmptyOperationIsNeverDrawnAndABlockIsAtTheTick)
{
    PartOperationClient* empty = add<PartOperationClient>("PartOperation", Vector3(0.0f, 0.0f, -5.0f));
    PartClient* block = add<PartClient>("Part", Vector3(2.0f, 0.0f, -5.0f));
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(empty->isMeshEmpty());
    // Calls render directly, without the scene's culling in between, so it is the shape itself
    // that declines to draw.
    empty->render(mainCamera(), 0.0f);
    EXPECT_FALSE(drawnSinceRebuild(*empty));

    // Differs from the fixture's starting value of 100, so the recorded tick must have been read
    // from the clock at the draw.
    tick = 321;
    block->render(mainCamera(), 0.0f);
    EXPECT_TRUE(drawnSinceRebuild(*block));
    EXPECT_EQ(block->getLastRenderTick(), 321);
    // The shape's cull values go to the model with the draw.
    EXPECT_FLOAT_EQ(block->getModel()->getViewDistance(), block->QUADRON::Part::getViewDistance());
}

TEST_F(PartClientFixture, APartIsNotDrawnWhileItsRebuildIsPendingAndIsDrawnAfterIt)
{
    // Has to come before the part is added. Otherwise its surface would be built at once and no
    // rebuild would be pending.
    buildOnWorker();
    PartClient* part = add<PartClient>("Part", Vector3(0.0f, 0.0f, -5.0f));
    ASSERT_NE(part, nullptr);
    ASSERT_TRUE(part->isBuildInFlight());
    EXPECT_EQ(meshName(*part), "empty_mesh.mesh");
    part->render(mainCamera(), 0.0f);
    EXPECT_FALSE(drawnSinceRebuild(*part));

    // The worker's result is taken over only when the main thread runs the scene's completions,
    // which this helper does in a loop. It gives up after ten seconds, so a lost build fails the
    // test instead of hanging it.
    ASSERT_TRUE(completeUntil([&] { return !part->isBuildInFlight(); }));
    EXPECT_EQ(meshName(*part), numbered(QUADRON::CSGShapeClient::lastMeshNumber()));
    part->render(mainCamera(), 0.0f);
    EXPECT_TRUE(drawnSinceRebuild(*part));
}

// With a partial of 0.25 in both updates, x is 0 at time 200.25 and 6 at 201.25. One tick behind
// 201.25 is 200.25, so the other peer's part is drawn at 0, while the part simulated here is drawn
// at 6.
TEST_F(PartClientFixture, APartOfAnotherPeerIsDrawnATickBehindAndOneSimulatedHereIsNot)
{
    struct Case
    {
        const char* label;
        std::uint64_t owner;
        float drawnX;
    };
    const Case cases[] = {
        {"simulated by another peer", 77, 0.0f},
        {"simulated here", QUADRON::BasePart::NoOwner, 6.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        PartClient* part = add<PartClient>("Part", Vector3(0.0f, 0.0f, -5.0f));
        ASSERT_NE(part, nullptr);
        part->setNetworkOwner(c.owner);
        tick = 200;
        partial = 0.25f;
        const ZEPH::Transform start = part->getWorldTransform();
        part->setNetworkTransform(start, 1, partial);
        tick = 201;
        ZEPH::Transform moved = start;
        moved.origin = Vector3(6.0f, 0.0f, -5.0f);
        part->setNetworkTransform(moved, 1, partial);
        // The logic part is where the network put it; the drawing follows by the owner.
        EXPECT_FLOAT_EQ(part->getPosition().x, 6.0f);
        EXPECT_NEAR(part->getInterpolatedTransform(part->getWorldTransform()).origin.x, c.drawnX, 1e-4f);
        EXPECT_TRUE(part->isStaticOrSleeping());
    }
}

TEST_F(PartClientFixture, AQualityChangeOfTheSceneGivesEachPartAFreshMaterial)
{
    PartClient* part = add<PartClient>("Part", Vector3(0.0f, 0.0f, -5.0f));
    ASSERT_NE(part, nullptr);
    ASSERT_NE(part->getPartModel(), nullptr);
    // Held, so that no new material takes its address.
    const ZEPH::Ref<ZEPH::Material> before = part->getPartModel()->getPartMaterial();
    // Without a first material the inequality below would hold for any new one and prove nothing.
    ASSERT_TRUE(before);
    client->onQualityChanged();
    EXPECT_NE(part->getPartModel()->getPartMaterial().get(), before.get());
}

TEST_F(PartClientFixture, APartCarriedByAnEntityIsDrawnAtItsTransformCarriedByTheEntitys)
{
    PartClient* part = add<PartClient>("Part", Vector3(1.0f, 2.0f, 3.0f));
    ASSERT_NE(part, nullptr);
    // The matrix goes in as the entity's transform and comes back as the product, so it cannot be
    // reused for a second part without setting it again. Here the part's (1, 2, 3) moved by (10,
    // 0, 0) gives (11, 2, 3), read from elements 12 to 14, which hold the translation.
    ZEPH::Matrix4 carried = ZEPH::Transform(ZEPH::Matrix3(Vector3(1.0f, 1.0f, 1.0f)), Vector3(10.0f, 0.0f, 0.0f))
                                .toMatrix4();
    part->renderAttached(carried);
    // Row vectors: the part's own transform first, then the entity's.
    EXPECT_EQ(Vector3(carried[12], carried[13], carried[14]), Vector3(11.0f, 2.0f, 3.0f));
}
}
