// The model layer over a mesh file in the game folder, drawn by a model entity with the test
// template material on headless Mesa.
#include "tests/engine/model/ModelEntityTestSupport.h"

#include "engine/effect/EffectEntityMaterials.h"
#include "engine/effect/EffectLayerModel.h"
#include "engine/effect/EffectSystem.h"
#include "engine/model/MeshManager.h"
#include "engine/stream/MemoryDataStream.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"
#include "tests/engine/effect/EffectEntityLayerSupport.h"
#include "tests/engine/effect/EffectTestKinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <string>
#include <utility>
#include <vector>

namespace ZEPH
{
namespace
{
// Plays model layers inside an effect hung under a scene node and checks the entity, node, mesh
// and queue entries they produce. A layer is written to bytes and read back by addModel(), then
// play() prepares, starts and steps the effect once, after which the tests look at what was built.
// The material lookup installed in SetUp notes the keys it is asked for, in order, so tests can
// tell which material a layer wanted. The layers, the mesh manager and the lookup have to be taken
// down in that dependency order, before the base fixture goes.
class EffectModelLayer : public ModelEntityTest
{
protected:
    void SetUp() override
    {
        ModelEntityTest::SetUp();
        // Without a renderer the set-up stops here, and TearDown tests the same condition so that
        // it does not take down managers that were not created. The tests repeat the check and
        // fail.
        if (m_pRenderer == nullptr)
            return;
        useQueues({"Scene", "SkinnedMeshSpecial", "Bloom"});
        Singleton<MeshManager>::create();
        writeGameFile("quad.mesh", meshStream(2, {clipQuad()}));
        EffectEntityMaterials::install(
            [this](const EffectEntityMaterialKey& key) {
                keys.push_back(key);
                return m_pTemplate;
            },
            nullptr);
        // Away from the origin, so that a world-space result shows whether the effect's node was
        // applied on top of the layer's own record.
        node.setLocalPosition(Vector3(10.0f, 0.0f, 0.0f));
        node.update(false);
        effect.setParentSceneNode(&node);
    }
    void TearDown() override
    {
        if (m_pRenderer != nullptr)
        {
            // The layers let go of their entities and meshes while the mesh manager still exists;
            // destroying the manager first would leave them releasing into nothing.
            effect.unprepare();
            effect.destroyLayers();
            EffectEntityMaterials::install(nullptr, nullptr);
            Singleton<MeshManager>::destroy();
        }
        ModelEntityTest::TearDown();
    }

    // Read from the layer's own bytes, as effect files make layers: with their material.
    EffectLayerModel* addModel(bool transparent = false, bool followQuality = false)
    {
        EffectLayerModel source;
        // One key frame from 0 lasting 10000, longer than these tests play, so the record keeps
        // the position and scale given below.
        EffectKeyFrame* keyFrame = ::addKeyFrame(source, 0, 0, 10000);
        keyFrame->m_vPosition = Vector3(0.0f, 2.0f, 0.0f);
        keyFrame->m_fScale = 2.0f;
        source.m_strModelName = "quad.mesh";
        source.m_bTransparent = transparent;
        source.m_bFollowQuality = followQuality;
        std::string bytes(4096, '\0');
        MemoryDataStream out(bytes.data(), bytes.size());
        source.exportData(out, 0x1000A);
        // Bounded by what was written, not by the 4096 bytes of the buffer, so the reader cannot
        // run on into the unused zeros.
        MemoryDataStream in(bytes.data(), out.tell());
        auto* layer = new EffectLayerModel();
        layer->importData(in, 0x1000A);
        effect.addLayer(layer);
        return layer;
    }
    // The order matters: prepare() loads, start() sets the layers going, and the 1 ms step gives
    // them a current record. Changes to a layer that affect what is built belong before this call.
    void play()
    {
        effect.prepare(true);
        effect.start();
        effect.update(1);
    }
    // Counts what the queue holds at the moment. The queues are not emptied between two calls
    // within a test, so a second layer is judged against a count taken before it.
    std::size_t queued(const char* name) const
    {
        return m_pScene->getRenderQueue(name)->getRenderables().size();
    }

    SceneNode node;
    EffectSystem effect{"fx", false, false};
    std::vector<EffectEntityMaterialKey> keys;
};
}

TEST_F(EffectModelLayer, TransparentModelsQueueAsSpecialSkinnedMeshesAndOpaqueOnesInTheScene)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    EffectLayerModel* opaque = addModel(false);
    EffectLayerModel* transparent = addModel(true);
    play();
    ASSERT_NE(opaque->getEntity(), nullptr);
    ASSERT_NE(transparent->getEntity(), nullptr);
    EXPECT_EQ(opaque->getEntity()->getRenderType(), 0);
    EXPECT_EQ(transparent->getEntity()->getRenderType(), 3);
    // The lookup ran once for each layer, in the order they were added: keys[0] belongs to the
    // opaque one and keys[1] to the transparent one.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].kind, 6);
    EXPECT_TRUE(keys[0].alphaTest);
    EXPECT_FALSE(keys[0].transparent);
    EXPECT_TRUE(keys[1].transparent);

    opaque->_updateRenderQueue();
    EXPECT_GT(queued("Scene"), 0u);
    EXPECT_EQ(queued("SkinnedMeshSpecial"), 0u);
    // The opaque layer's entries are still queued, so the transparent layer has to leave this
    // count as it is rather than at zero.
    const std::size_t scene = queued("Scene");
    transparent->_updateRenderQueue();
    EXPECT_EQ(queued("Scene"), scene);
    EXPECT_GT(queued("SkinnedMeshSpecial"), 0u);
}

TEST_F(EffectModelLayer, TheEntityIsRebuiltOnlyWhenFollowingQualityAndTheLevelLeavesOrReachesZero)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    EffectLayerModel* still = addModel(false, false);
    EffectLayerModel* follows = addModel(false, true);
    play();
    const ModelEntity* stillEntity = still->getEntity();
    const ModelEntity* before = follows->getEntity();
    RenderSettings& settings = m_pRoot->getRenderSettings();
    // The steps run on one another: an entity is compared with that of the step before, not with
    // the first, which is why before is renewed at the end of the loop.
    for (const EffectQualityStep& step : kEffectQualitySteps)
    {
        SCOPED_TRACE(step.level);
        settings.setCurQualityLevel(step.level);
        effect.update(1);
        EXPECT_EQ(still->getEntity(), stillEntity);
        EXPECT_EQ(follows->getEntity() != before, step.replaced);
        ASSERT_NE(follows->getEntity(), nullptr);
        // A rebuilt entity has to be hung on the layer's existing node again, or it would lose the
        // layer's placement.
        EXPECT_EQ(follows->getEntity()->getSceneNode(), follows->getNode());
        before = follows->getEntity();
    }
    // The layer that does not follow quality keeps its entity throughout, so the last key noted
    // comes from the last rebuild of the other one.
    EXPECT_TRUE(keys.back().highQuality == false);
}

TEST_F(EffectModelLayer, AnUnchangedColourLeavesTheFinalColourAlone)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    EffectLayerModel* layer = addModel(true);
    play();
    layer->_updateRenderQueue();
    ModelEntity* entity = layer->getEntity();
    EXPECT_EQ(entity->getNaturalColor(), Vector4(1.0f, 1.0f, 1.0f, 1.0f));
    const Vector4 marker(0.25f, 0.5f, 0.75f, 1.0f);
    // A value the layer would not arrive at from its white colour: if the next call worked out the
    // final colour again, the marker would be gone.
    entity->changeDrawValues().multiCalColor = marker;
    layer->_updateRenderQueue();
    EXPECT_EQ(entity->getFinalColor(), marker);

    // A real change of colour now has to replace the marker, which shows that the skipped work
    // above depended on the colour being the same.
    layer->m_colour = Color{0.5f, 0.5f, 0.5f, 0.5f};
    layer->_updateRenderQueue();
    EXPECT_EQ(entity->getNaturalColor(), Vector4(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_NE(entity->getFinalColor(), marker);
    EXPECT_EQ(entity->getAlphaColor(), Vector4(0.5f, 0.5f, 0.5f, 0.5f)) << "transparent: the colour every frame";
}

TEST_F(EffectModelLayer, TheBoxIsTheMeshBoxInWorldSpace)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    EffectLayerModel* layer = addModel();
    play();
    const Box mesh = layer->getMesh()->getBox();
    ASSERT_TRUE(mesh.isValid);
    // Starts without extent, so after the merge it holds the layer's box alone. A mesh corner at x
    // = -1, for example, would land at -1 * 2 + 10 = 8.
    Box box;
    layer->mergeBoundingBox(box);
    ASSERT_TRUE(box.isValid);
    // Scale 2, then the layer's (0, 2, 0), then the effect node's (10, 0, 0).
    EXPECT_EQ(box.vMin, mesh.vMin * 2.0f + Vector3(10.0f, 2.0f, 0.0f));
    EXPECT_EQ(box.vMax, mesh.vMax * 2.0f + Vector3(10.0f, 2.0f, 0.0f));
}

TEST_F(EffectModelLayer, UnprepareReleasesNodeEntityAndMeshButKeepsTheMaterialPrepared)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    EffectLayerModel* layer = addModel();
    // Set before play(), since preparing the material is what loads the texture compared further
    // down.
    layer->getMaterial()->setPropertyValue("e_material_texture", "quad.png");
    play();
    ASSERT_NE(layer->getEntity(), nullptr);
    const Texture* texture = layer->getMaterial()->getTexture();
    ASSERT_NE(texture, nullptr);
    layer->unprepare();
    EXPECT_EQ(layer->getEntity(), nullptr);
    EXPECT_EQ(layer->getNode(), nullptr);
    EXPECT_EQ(layer->getMesh(), nullptr);
    EXPECT_FALSE(layer->isPrepared());
    EXPECT_TRUE(node.getChildren().empty());
    // The layer was the last holder of the mesh, so the manager no longer knows it by name.
    EXPECT_EQ(MeshManager::Instance()->getByName("quad.mesh"), nullptr);
    // The same texture pointer as before unprepare(): the material was not released along with the
    // entity.
    EXPECT_EQ(layer->getMaterial()->getTexture(), texture);
}

TEST_F(EffectModelLayer, WithoutNameOrNodeNothingIsBuilt)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    EffectLayerModel* unnamed = addModel();
    unnamed->m_strModelName = "";
    // An effect without a parent scene node. Its layer still loads the mesh in prepare(), but has
    // nowhere to hang a node and so builds no entity.
    EffectSystem unplaced("unplaced", false, false);
    auto* orphan = new EffectLayerModel();
    orphan->m_strModelName = "quad.mesh";
    unplaced.addLayer(orphan);
    play();
    unplaced.prepare(true);
    EXPECT_EQ(unnamed->getMesh(), nullptr);
    EXPECT_EQ(unnamed->getEntity(), nullptr);
    EXPECT_NE(orphan->getMesh(), nullptr);
    EXPECT_EQ(orphan->getNode(), nullptr);
    EXPECT_EQ(orphan->getEntity(), nullptr);
    // TearDown unprepares the fixture's own effect and not this one, so its mesh is released here.
    unplaced.unprepare();
}

TEST_F(EffectModelLayer, InTheEditingModeAMissingMeshShowsItsMessage)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    std::vector<std::pair<std::string, std::string>> boxes;
    // The material's own texture checks are not this layer's.
    Root::setMessageBoxPresenter([&boxes](const String& text, const String& caption) {
        // Searching backwards from position 0 can match nowhere but at the start, which makes this
        // a test for the prefix.
        if (std::string(text.c_str()).rfind("EffectLayerModel", 0) == 0)
            boxes.emplace_back(text.c_str(), caption.c_str());
        return 1;
    });
    m_pRoot->getRenderSettings().switches().enableMessageBox = true;
    // Writes a layer naming the mesh and reads it into a second one. The message comes from
    // importData(); no effect is prepared or played.
    const auto import = [](const char* name) {
        EffectLayerModel source;
        source.m_strModelName = name;
        std::string bytes(1024, '\0');
        MemoryDataStream out(bytes.data(), bytes.size());
        source.exportData(out, 0x1000A);
        MemoryDataStream in(bytes.data(), out.tell());
        EffectLayerModel read;
        read.importData(in, 0x1000A);
    };
    import("gone.mesh");
    EXPECT_TRUE(boxes.empty()) << "only in the editing mode";
    m_pRoot->setEditor(true);
    import("quad.mesh");
    import("");
    import("gone.mesh");
    // The presenter holds a reference to the local boxes, so it has to be taken out before the
    // test returns.
    Root::setMessageBoxPresenter(nullptr);
    EXPECT_EQ(boxes, (std::vector<std::pair<std::string, std::string>>{
                         {"EffectLayerModel Model [ gone.mesh ] Not Find", "Error"}}));
}
}

namespace ZEPH
{
// A frame of a model layer at a fixed time against the same mesh drawn by a model entity placed
// by hand: the effect's node, then the record's uniform scale and position.
TEST_F(EffectModelLayer, AModelLayerDrawsAsAModelEntityPlacedAtItsRecord)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // The same 0.75 is given to clipMesh() below, so the layer's mesh from the file and the one
    // placed by hand have the same shape.
    writeGameFile("clip.mesh", clipQuadMeshBytes(0.75f));
    Buffer pixel(4);
    std::memset(pixel.getData(), 0xFF, 4);
    Texture* white = TextureManager::Instance()->createManual("EffectModelWhite", Texture::TT_2D, PF_RGBA8_UNORM, 6, 1, 1,
                                                              1, 1, pixel, true);
    ASSERT_NE(white, nullptr);
    EffectLayerModel* layer = addModel();
    // Renamed after the import but before play(), so preparing the layer loads clip.mesh in place
    // of quad.mesh.
    layer->m_strModelName = "clip.mesh";
    layer->getKeyFrames()[0]->m_vPosition = Vector3(0.1f, -0.2f, 0.0f);
    layer->getKeyFrames()[0]->m_fScale = 0.5f;
    node.setLocalPosition(Vector3(0.25f, 0.0f, 0.0f));
    node.update(true);
    play();
    effect.update(40);
    ASSERT_NE(layer->getEntity(), nullptr);
    // With an identity view-projection, world coordinates are clip coordinates: the mesh's origin
    // lands at x = 0.25 + 0.1 = 0.35 and y = -0.2.
    const Matrix4 viewProjection = Matrix4::IDENTITY;
    // Both entities go through the same steps, so a difference in pixels comes from the entities.
    // The white texture is taken off again after the draw, since it is released at the end of the
    // test while materials may live on.
    const auto draw = [&](ModelEntity& drawn) {
        for (Renderable* renderable : drawn.getRenderables())
            renderable->getMaterial()->setTexture(0, white);
        drawn.updateFrame(&viewProjection, false, false);
        beginTarget();
        drawn.render();
        auto pixels = targetPixels();
        for (Renderable* renderable : drawn.getRenderables())
            renderable->getMaterial()->setTexture(0, nullptr);
        return pixels;
    };
    const auto ours = draw(*layer->getEntity());

    // A child of the effect's node, so it inherits the 0.25 shift as the layer's own node does and
    // needs just the record's scale and position.
    SceneNode* placed = node.createChild();
    placed->setLocalScaling(Vector3(0.5f, 0.5f, 0.5f));
    placed->setLocalPosition(Vector3(0.1f, -0.2f, 0.0f));
    placed->update(false);
    TestModelEntity& byHand = entity(clipMesh(0.75f));
    byHand.setSceneNode(placed);
    // Taken over from the layer's entity, so that lighting does not differ and the placement is
    // what gets compared.
    byHand.setBrightness(layer->getEntity()->getBrightness());
    byHand.setAmbientOffset(0.0f);
    byHand.createRenderable(false, false, 0, -1);
    const auto reference = draw(byHand);
    EXPECT_EQ(ours, reference);
    // Counts pixels with a non-zero alpha. Equal pictures alone would also pass if neither entity
    // drew anything.
    const auto lit = std::count_if(ours.begin(), ours.end(), [](const auto& p) { return p[3] != 0; });
    EXPECT_GT(lit, 0) << "the quad is drawn";
    EXPECT_LT(lit, Size * Size) << "and placed, not over the whole target";
    node.destroyChild(placed);
    TextureManager::Instance()->releaseResource(white, false);
}
}

namespace ZEPH
{
TEST_F(EffectModelLayer, TheResourcesCollectedAreTheMeshItsTexturesAndTheCopyHoldsTheMesh)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    EffectLayerModel* layer = addModel(true, true);
    play();
    // The order is part of the check: the mesh's texture comes before the mesh.
    EXPECT_EQ(collectedResources(*layer), (std::vector<std::string>{"quad.png", "quad.mesh"}));

    EffectLayerModel copy;
    layer->copyAttributesTo(&copy);
    EXPECT_EQ(copy.m_strModelName, "quad.mesh");
    EXPECT_TRUE(copy.m_bTransparent);
    EXPECT_TRUE(copy.m_bFollowQuality);
    EXPECT_NE(copy.getMesh(), nullptr) << "the copy loads its mesh at once";
    EXPECT_TRUE(copy.getMesh() != nullptr && copy.getMesh()->isLoaded());
}
}
