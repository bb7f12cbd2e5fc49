// Parts and part operations drawn through the client scene on headless Mesa, each picture
// against its golden: a block, a sphere and a cylinder; an operation of two blocks united with
// a sphere taken out, with a decal on its top; and a part half-way through a smoothed move.
//
// To regenerate a golden after a deliberate change of the picture: run the test, look at
// build/tests/client/part/<name>.ppm, and if it is right
//     convert build/tests/client/part/<name>.ppm tests/client/part/golden/<name>.png
#include "tests/client/part/PartClientTestSupport.h"
#include "tests/media/shader/MediaShaderContext.h"
#include "tests/support/GoldenImageCompare.h"
#include "tests/support/OffscreenFrame.h"
#include "tests/logic/instance/DeferredSignalQueue.h"

#include "client/objectrender/ModelManager.h"
#include "client/objectrender/PartModel.h"
#include "client/part/PartClient.h"
#include "client/part/PartOperationClient.h"
#include "client/scene/PartMaterialMapping.h"
#include "engine/actor/ActorManager.h"
#include "engine/image/ImageCodec.h"
#include "engine/model/Mesh.h"
#include "engine/model/MeshManager.h"
#include "engine/model/ModelEntity.h"
#include "engine/model/SubMesh.h"
#include "engine/partbatch/MeshPartInstanceRenderer.h"
#include "engine/partbatch/PartBatchInstall.h"
#include "engine/partbatch/PartBatchRenderer.h"
#include "engine/rendercore/BatchRendererHooks.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/Renderable.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/texture/Texture.h"
#include "logic/csg/Decal.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
using QUADRON::PartClient;
using QUADRON::PartOperationClient;
using V3 = ZEPH::Vector3;

// Stands up the engine and the client scene by hand, in dependency order, around a headless GL
// context. When the context gives no renderer, SetUp stops early and TearDown skips the matching
// part. The tests place instances, call drawFrame once, probe single pixels with pixelAt for a
// readable failure, and then compare the whole picture with expectGolden.
class PartGolden : public SceneClientTest::SceneClientFixture
{
protected:
    static constexpr std::int32_t kSide = 160;
    static constexpr float kFov = 1.0f;
    // Handed to matchesGolden as the limit on differing pixels: 40 of the 160 x 160 = 25600 in a
    // picture, about 0.16 %.
    static constexpr double kMostDifferingPixels = 40;
    // The camera set in SetUp and the projection in pixelAt both use this eye and target, so the
    // probes follow a changed view, but the goldens would have to be made again.
    const glm::vec3 kEye{0.0f, 2.6f, 4.2f};
    const glm::vec3 kTarget{0.0f, 0.5f, 0.0f};

    void SetUp() override
    {
        // Root is made before the context is opened, and TearDown destroys it after the context is
        // closed, whether or not a renderer came.
        m_pRoot = ZEPH::Singleton<ZEPH::Root>::create();
        m_context.open();
        // Everything below is undone only inside TearDown's branch on this same condition. A step
        // added above this line needs its undoing outside that branch.
        if (m_context.renderer() == nullptr)
            return;
        ZEPH::ImageCodec::registerCodecs();
        ZEPH::Singleton<ZEPH::MeshManager>::create();
        m_pScenes = ZEPH::Singleton<ZEPH::SceneManager>::create();
        ASSERT_TRUE(m_pScenes->initialize());
        const float sky[4] = {0.55f, 0.55f, 0.55f, 1.0f};
        const float sun[4] = {0.8f, 0.8f, 0.8f, 1.0f};
        m_pScenes->setAmbientColor(sky);
        m_pScenes->setActorAmbientColor(sky);
        m_pScenes->setMainLightColor(sun);
        m_pScenes->setMainLightDir(-0.3f, -1.0f, -0.6f);
        m_pScenes->setDirLightColor(sun);
        m_pScenes->setDirLightDir(-0.3f, -1.0f, -0.6f);
        ZEPH::ActorManager* actors = ZEPH::Singleton<ZEPH::ActorManager>::create();
        ZEPH::ActorManager::connectRenderSettings(m_pRoot->getRenderSettings());
        actors->initActorMaterials();
        actors->initRenderQueues();
        // As the renderer's set-up does: the part queues hand decals to the part batch renderer.
        ZEPH::installPartBatchRenderer(*m_pRoot);
        ZEPH::Singleton<ZEPH::PartBatchRenderer>::create()->initCategories();
        ZEPH::Singleton<QUADRON::ModelManager>::create();
        QUADRON::PartModel::installModelMakers();
        // The tests make their instances by logic name through createInstance, so the classes have
        // to be registered before a test body runs.
        QUADRON::Decal::registerClass();
        PartClient::registerClass();
        PartOperationClient::registerClass();
        // The lambdas read the fields at each call, so a test moves time on by assigning m_nTick
        // or m_fPartial. They hold this fixture's address, which is why TearDown puts an empty
        // clock back.
        QUADRON::CSGShapeClient::setClock({[this] { return m_nTick; }, [this] { return m_fPartial; }});
        // The base set-up runs here and not first, so that the managers and registered classes
        // above are in place when the client scene is made.
        SceneClientFixture::SetUp();
        clientWorld();
        // The texture table is static and shared between tests, so TearDown clears it again.
        for (const auto& [name, layer] : QUADRON::PartMaterialMapping::buildBuiltIn())
            QUADRON::CSGShape::materialTextureTable()[ZEPH::String(name.c_str())] = layer;
        // The same eye, target, angle and far distance of 100 go into pixelAt. If the two
        // differed, the probes would read other places than the ones they name.
        TestSupport::aimMainCamera(*m_pScenes->getMainCamera(), V3(kEye.x, kEye.y, kEye.z),
                                   V3(kTarget.x, kTarget.y, kTarget.z), kFov, 100.0f, kSide);
        m_pScenes->getMainCamera()->setActive();
        m_pFrame = std::make_unique<TestSupport::OffscreenFrame>(kSide);
    }

    void TearDown() override
    {
        if (m_context.renderer() != nullptr)
        {
            // The scene goes first, while the model, mesh and scene managers that its parts draw
            // with still stand.
            SceneClientFixture::TearDown();
            QUADRON::CSGShape::materialTextureTable().clear();
            QUADRON::CSGShapeClient::setClock({});
            m_pFrame.reset();
            ZEPH::Singleton<QUADRON::ModelManager>::destroy();
            // The hooks are cleared before the batch renderers are destroyed, so that no hook
            // outlives the renderer it leads to.
            ZEPH::BatchRendererHooks::clear();
            ZEPH::Singleton<ZEPH::MeshPartInstanceRenderer>::destroy();
            ZEPH::Singleton<ZEPH::PartBatchRenderer>::destroy();
            ZEPH::Singleton<ZEPH::ActorManager>::destroy();
            ZEPH::Material::clearCurrent();
            m_pScenes->shutdown();
            ZEPH::Singleton<ZEPH::SceneManager>::destroy();
            ZEPH::Singleton<ZEPH::CameraManager>::destroy();
            ZEPH::Singleton<ZEPH::MeshManager>::destroy();
            ZEPH::ImageCodec::unregisterCodecs();
        }
        m_context.close();
        ZEPH::Singleton<ZEPH::Root>::destroy();
    }

    // A part of the kind and colour in the scene at the position.
    PartClient* addPart(QUADRON::Shapes shape, const V3& position, const ZEPH::Color& colour)
    {
        PartClient* part = PartClientTest::placeTwin<PartClient>("Part", scene->getRoot(), position);
        part->setShape(std::int32_t(shape));
        part->setColor(colour);
        return part;
    }

    // The client scene's frame: its drawables queue their models, the scene manager draws the
    // queues. RGBA rows from the bottom.
    std::vector<std::uint8_t> drawFrame()
    {
        // This clear colour is what kBackground holds in bytes; change both together.
        m_pFrame->begin(0.1f, 0.1f, 0.4f, 1.0f);
        m_context.renderer()->restoreDefaultStates();
        m_pFrame->bind();
        client->render(m_pScenes->getMainCamera(), m_fPartial);
        // Bound again so that the queues are drawn into this frame whatever target client->render
        // left bound.
        m_pFrame->bind();
        m_pScenes->renderScene();
        return m_pFrame->read();
    }

    // Gives the first decal renderable of the operation's entity, or null when it has none, so
    // callers check before use.
    static ZEPH::Renderable* decalRenderable(PartOperationClient& operation)
    {
        for (ZEPH::Renderable* renderable : operation.getPartModel()->getEntity()->getRenderables())
            if (renderable->kind == ZEPH::Renderable::KindDecal)
                return renderable;
        return nullptr;
    }

    // Reads the RGB of the pixel that a world point projects to, dropping alpha. It returns
    // whatever is drawn in front there, so the point must lie on a surface the camera sees and
    // inside the picture.
    std::vector<std::uint8_t> pixelAt(const std::vector<std::uint8_t>& rgba, const glm::vec3& point) const
    {
        const glm::ivec2 at = TestSupport::projectedPixel(kEye, kTarget, kFov, 100.0f, kSide, point);
        // Four bytes a pixel, rows counted from the bottom as drawFrame returns them: pixel (80,
        // 10) starts at (10 * 160 + 80) * 4 = 6720.
        const std::size_t offset = (std::size_t(at.y) * kSide + std::size_t(at.x)) * 4;
        return {rgba[offset], rgba[offset + 1], rgba[offset + 2]};
    }

    // Turns the bottom-up RGBA rows into top-down RGB before comparing. The name picks both the
    // golden .png and the .ppm of the drawn picture, so it must be unique among the tests.
    void expectGolden(const std::vector<std::uint8_t>& rgba, const std::string& name) const
    {
        EXPECT_TRUE(TestSupport::matchesGolden(std::string(PELORIN_PART_GOLDENS) + "/" + name + ".png",
                                               std::string(PELORIN_PART_DRAWN) + "/" + name + ".ppm",
                                               TestSupport::rgbRowsFromTop(rgba, kSide, kSide), kSide, kSide, "3%",
                                               kMostDifferingPixels));
    }

    ZEPH::MediaShaderContext m_context;
    ZEPH::Root* m_pRoot = nullptr;
    ZEPH::SceneManager* m_pScenes = nullptr;
    std::unique_ptr<TestSupport::OffscreenFrame> m_pFrame;
    std::int32_t m_nTick = 100;
    // Serves both as the clock's partial tick and as the partial tick given to client->render, so
    // the two agree.
    float m_fPartial = 0.0f;
};

// The clear colour of drawFrame in bytes: 0.1 * 255 = 25.5, rounded to 26, and 0.4 * 255 = 102.
const std::vector<std::uint8_t> kBackground = {26, 26, 102};

TEST_F(PartGolden, ABlockASphereAndACylinderPart)
{
    // SetUp cannot fail the test for want of a renderer, so each test does it here, before
    // touching the scene pointers that are still null.
    if (m_context.renderer() == nullptr)
        GTEST_FAIL();
    addPart(QUADRON::Shapes::Box, V3(-1.5f, 0.5f, 0.0f), ZEPH::Color(0.9f, 0.2f, 0.1f, 1.0f));
    addPart(QUADRON::Shapes::Sphere, V3(0.0f, 0.5f, 0.0f), ZEPH::Color(0.2f, 0.8f, 0.2f, 1.0f));
    addPart(QUADRON::Shapes::Cylinder, V3(1.5f, 0.5f, 0.0f), ZEPH::Color(0.2f, 0.3f, 0.9f, 1.0f));
    const std::vector<std::uint8_t> frame = drawFrame();
    // Half a unit above the block's centre at y 0.5. The eye at y 2.6 looks down on it.
    const std::vector<std::uint8_t> block = pixelAt(frame, glm::vec3(-1.5f, 1.0f, 0.0f));
    // Compares channels and not exact values, since light and material scale the colour. The
    // part's own red to green is 0.9 to 0.2, or 4.5 times, which leaves room above the factor of
    // 2.
    EXPECT_GT(block[0], 2 * block[1]) << "the block is red";
    const std::vector<std::uint8_t> sphere = pixelAt(frame, glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_GT(sphere[1], 2 * sphere[0]) << "the sphere is green";
    // Two units above the sphere's centre nothing is drawn, so the clear colour must come back
    // exactly.
    EXPECT_EQ(pixelAt(frame, glm::vec3(0.0f, 2.5f, 0.0f)), kBackground);
    expectGolden(frame, "parts-block-sphere-cylinder");
}

TEST_F(PartGolden, AnOperationOfTwoBlocksUnitedWithASphereTakenOutAndADecal)
{
    if (m_context.renderer() == nullptr)
        GTEST_FAIL();
    auto* operation = static_cast<PartOperationClient*>(QUADRON::Instance::createInstance("PartOperation"));
    ASSERT_NE(operation, nullptr);
    // Makes an operand that is never put into the scene; it serves only as input to the merge.
    auto operand = [&](QUADRON::Shapes shape, const V3& position, const V3& size, QUADRON::BooleanOperation how) {
        auto* part = static_cast<PartClient*>(QUADRON::Instance::createInstance("Part"));
        part->setShape(std::int32_t(shape));
        part->setPosition(position);
        part->setScale(size);
        part->setBooleanOperation(how);
        return static_cast<QUADRON::CSGShape*>(part);
    };
    // The boxes span x -1.4 to 0.2 and x 0 to 1.2, so they overlap by 0.2, with tops at y 1.0 and
    // y 1.4. The sphere of size 1 reaches x -0.5 to 0.5 around the front face at z 0.6 and bites
    // into the upper front edge.
    std::vector<QUADRON::CSGShape*> operands = {
        operand(QUADRON::Shapes::Box, V3(-0.6f, 0.5f, 0.0f), V3(1.6f, 1.0f, 1.2f), QUADRON::Union),
        operand(QUADRON::Shapes::Box, V3(0.6f, 0.7f, 0.0f), V3(1.2f, 1.4f, 1.2f), QUADRON::Union),
        operand(QUADRON::Shapes::Sphere, V3(0.0f, 1.1f, 0.6f), V3(1.0f, 1.0f, 1.0f), QUADRON::Subtraction),
    };
    operation->setCSGChildren(operands);
    ASSERT_NE(operation->mergeShapes(), nullptr);
    // What the scripts keep of a merge, which the operation builds from when it enters the scene.
    QUADRON::PartOperation::mergeShapesDataCache()[operation->getMergeShapesDataKey()] = {
        operation->getBrush(), operation->getLocalTransforms(), V3(1.0f, 1.0f, 1.0f)};
    // The operands have no parent that would remove them, so the test does. This comes after the
    // merge result is cached, because the operation builds from the cache from then on.
    for (QUADRON::CSGShape* shape : operands)
    {
        shape->markRemoved();
        delete shape;
    }
    // The decal reaches its shape with the next tick's deferred signals.
    InstanceTest::DeferredSignalQueue deferred;
    // Installed before the operation and the decal get their parents, so that the signals of both
    // steps wait in the queue until deliver() is called with the decal fully set.
    deferred.install();
    operation->setNetworkOwner(QUADRON::BasePart::NoOwner);
    operation->setColor(ZEPH::Color(0.95f, 0.75f, 0.2f, 1.0f));
    operation->setParent(scene->getRoot());
    auto* decal = static_cast<QUADRON::Decal*>(QUADRON::Instance::createInstance("Decal"));
    // The same side number is looked up below with findSideSubMeshes(4), and the picture is probed
    // for it on the top face.
    decal->setSurface(static_cast<QUADRON::Surface>(4));
    decal->setTexture("part_caodi.tga");
    // A slight tint, and a little of the part's yellow through it.
    decal->setColor(ZEPH::Color(0.85f, 1.0f, 0.85f, 1.0f));
    decal->setAlpha(0.85f);
    decal->setParent(operation);
    deferred.deliver();
    ASSERT_FALSE(operation->isMeshEmpty());
    const ZEPH::Mesh::SubMeshList* decals = operation->getMesh()->findSideSubMeshes(4);
    // One decal must give one sub-mesh on its side; the check also guards the front() that
    // follows.
    ASSERT_TRUE(decals != nullptr && decals->size() == 1);
    // Drawn over the face, blended, with its image tiled.
    const ZEPH::DecalRenderStates& states = decals->front()->m_renderStates;
    ASSERT_TRUE(states.blend && states.sampler && states.depthStencil);
    EXPECT_TRUE(states.blend->blendEnable);
    // With these factors an opaque texel at the decal's alpha of 0.85 gives 0.85 of the decal's
    // colour plus 0.15 of the face beneath.
    EXPECT_EQ(states.blend->srcBlend, ZEPH::BlendState::BF_SRC_ALPHA);
    EXPECT_EQ(states.blend->dstBlend, ZEPH::BlendState::BF_INV_SRC_ALPHA);
    EXPECT_EQ(states.sampler->addrUMode, ZEPH::SamplerState::AM_WRAP);
    EXPECT_TRUE(states.depthStencil->depthEnable);

    const std::vector<std::uint8_t> frame = drawFrame();
    // On the front face of the left box at z 0.6, and left of x -0.5, where the sphere's cut
    // begins.
    const std::vector<std::uint8_t> solid = pixelAt(frame, glm::vec3(-1.0f, 0.5f, 0.6f));
    EXPECT_GT(solid[0], solid[2]) << "the operation is yellow";
    // The decal draws its own image, not the part's material texture.
    const ZEPH::Renderable* drawnDecal = decalRenderable(*operation);
    ASSERT_NE(drawnDecal, nullptr);
    const ZEPH::Material* drawnWith = drawnDecal->getMaterial();
    ASSERT_NE(drawnWith, nullptr);
    ASSERT_NE(drawnWith->getTexture(0), nullptr);
    EXPECT_EQ(std::string(drawnWith->getTexture(0)->getName().c_str()), "part_caodi.tga");
    // On the left box's top at y 1.0, clear of both the taller box, which starts at x 0, and the
    // sphere's cut.
    const std::vector<std::uint8_t> top = pixelAt(frame, glm::vec3(-1.0f, 1.0f, -0.3f));
    // The part's colour has more red than green, 0.95 to 0.75, so green in the lead can only come
    // from the decal.
    EXPECT_GT(top[1], top[0]) << "the grass lies on the top";
    // The "PartModel" queue handed the decal to the part batch renderer, which drew it last.
    const ZEPH::PartBatchRenderer::Row& opaque = ZEPH::PartBatchRenderer::Instance()->getRow(0);
    const auto drawnDecals = opaque.find(ZEPH::PartBatchRenderer::DecalCategory);
    ASSERT_NE(drawnDecals, opaque.end());
    EXPECT_EQ(drawnDecals->second.size(), 1u);
    expectGolden(frame, "operation-union-subtract-decal");
    // The cache is static and would carry this merge into later tests.
    QUADRON::PartOperation::mergeShapesDataCache().erase(operation->getMergeShapesDataKey());
}

TEST_F(PartGolden, APartHalfWayThroughASmoothedMove)
{
    if (m_context.renderer() == nullptr)
        GTEST_FAIL();
    PartClient* part = addPart(QUADRON::Shapes::Box, V3(-2.0f, 0.5f, 0.0f), ZEPH::Color(0.9f, 0.2f, 0.1f, 1.0f));
    // Another peer simulates it: moved from x -2 to 2 over two ticks, drawn a tick later.
    part->setNetworkOwner(77);
    m_nTick = 100;
    ZEPH::Transform at = part->getWorldTransform();
    // Reports the place where the part already is, which gives the smoothing a known start at x
    // -2.
    part->setNetworkTransform(at, 2, 0.0f);
    m_nTick = 101;
    at.origin = V3(2.0f, 0.5f, 0.0f);
    part->setNetworkTransform(at, 2, 0.0f);
    // One of the two ticks has passed since the target was set at tick 101, and the partial tick
    // is 0, so the part is drawn at -2 + 4 * 1/2 = 0.
    m_nTick = 102;
    const std::vector<std::uint8_t> frame = drawFrame();
    const std::vector<std::uint8_t> middle = pixelAt(frame, glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_GT(middle[0], 2 * middle[1]) << "drawn half-way, at x 0";
    EXPECT_EQ(pixelAt(frame, glm::vec3(2.0f, 1.0f, 0.0f)), kBackground) << "not yet where the network put it";
    expectGolden(frame, "part-half-way-smoothed");
}

// Not a picture: the shadow pass needs the entity's drawables, which only a renderer makes.
TEST_F(PartGolden, AnEmptyOperationCastsNoShadowAndABlockDoes)
{
    if (m_context.renderer() == nullptr)
        GTEST_FAIL();
    // The setting belongs to Root, which TearDown destroys, so it does not reach other tests.
    m_pRoot->getRenderSettings().shadow().setEnableRealtimeShadow(1.0f);
    ZEPH::RenderQueue* shadows = m_pScenes->getRenderQueue("RealShadow");
    ASSERT_NE(shadows, nullptr);
    // Emptied so that whatever the queue holds afterwards was put there by the renderShadow call
    // under test.
    shadows->clearRenderables();
    // No shapes were merged into this operation, so its mesh stays empty and there is nothing to
    // cast a shadow.
    auto* empty = PartClientTest::placeTwin<PartOperationClient>("PartOperation", scene->getRoot(), V3(0, 0, 0));
    ASSERT_TRUE(empty->isMeshEmpty());
    empty->renderShadow();
    EXPECT_TRUE(shadows->getRenderables().empty());

    PartClient* block = addPart(QUADRON::Shapes::Box, V3(0.0f, 0.5f, 0.0f), ZEPH::Color(1.0f, 1.0f, 1.0f, 1.0f));
    block->renderShadow();
    EXPECT_FALSE(shadows->getRenderables().empty());
    // Farther from the main camera than the shadow distance: none.
    shadows->clearRenderables();
    // The camera stands at z 4.2, so the block is now about 204 units away.
    block->setPosition(V3(0.0f, 0.5f, -200.0f));
    block->renderShadow();
    EXPECT_TRUE(shadows->getRenderables().empty());
}
}
