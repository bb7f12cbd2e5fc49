// Three flat-coloured cubes from the mesh writer placed in an engine scene and drawn on headless
// Mesa through the scene's per-frame pass and the scene manager's passes: a red one in view, a
// green one in view but beyond its view distance, a blue one outside the frustum. The pixel at
// each centre, projected with glm, shows the red cube's colour and the background for the others.
// Forty copies of one cube drawn merged must give the picture they give drawn each alone
// (forty-merged-cubes.png, regenerated the same way).
//
// To regenerate the golden after a deliberate change of the picture: run the test, look at
// build/tests/engine/enginescene/three-cubes.ppm, and if it is right
//     convert build/tests/engine/enginescene/three-cubes.ppm tests/engine/enginescene/golden/three-cubes.png
#include "tests/engine/enginescene/SceneTestSupport.h"
#include "tests/media/shader/MediaShaderTest.h"
#include "tests/support/GoldenImageCompare.h"
#include "tests/support/OffscreenFrame.h"

#include "engine/actor/ActorManager.h"
#include "engine/enginescene/MergeModelEntity.h"
#include "engine/enginescene/StaticMeshObject_Normal.h"
#include "engine/model/ModelEntityExt.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/model/Mesh.h"
#include "engine/model/MeshManager.h"
#include "engine/model/ModelEntity.h"
#include "engine/model/SubMesh.h"
#include "engine/rendercore/Material.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <filesystem>
#include <fstream>

namespace ZEPH
{
namespace
{
constexpr std::int32_t kSide = 128;
// Passed to both golden comparisons. The picture has 128 * 128 = 16,384 pixels, so 40 of them are
// about 0.24 %.
constexpr int kMostDifferingPixels = 40;
constexpr float kFovRadians = 0.8f;
// The fixture's camera and projected() both use this eye, target and angle. The red cube sits on
// the target and so in the middle of the picture; the green one is about 210 units from the eye.
const glm::vec3 kEye{0.0f, 2.0f, 10.0f};
const glm::vec3 kTarget{0.0f, 0.0f, 0.0f};
const Color kBackground(0.25f, 0.5f, 0.75f, 1.0f);

struct Cube
{
    const char* name;
    glm::vec3 centre;
    // Red, green, blue, alpha; placeCubes() swaps the first and third for the texture.
    std::uint8_t colour[4];
};
// In view; in view but 200 units away (view distance 128); beside the camera, outside the view.
const Cube kCubes[] = {
    {"red", {0.0f, 0.0f, 0.0f}, {230, 40, 40, 255}},
    {"green", {0.0f, 0.0f, -200.0f}, {40, 230, 40, 255}},
    {"blue", {30.0f, 0.0f, 10.0f}, {40, 40, 230, 255}},
};

// Eye, target, angle and the 500.0f must stay equal to what SetUp() gives aimMainCamera(), or the
// pixels looked up here no longer match the drawn picture.
glm::ivec2 projected(const glm::vec3& point)
{
    return TestSupport::projectedPixel(kEye, kTarget, kFovRadians, 500.0f, kSide, point);
}

// Keeps the engine singletons alive around one test and offers the steps the tests combine: place
// objects or prepare a merged entity, then draw a frame and read its pixels. Without a renderer
// SetUp() stops early, so each test checks m_pRenderer before it touches the scene.
class SceneGolden : public MediaShaderTest
{
protected:
    void SetUp() override
    {
        // Root is made before the base fixture starts and destroyed after the base fixture has
        // ended, so it outlives everything in between.
        m_pRoot = Singleton<Root>::create();
        MediaShaderTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        const std::string game = ResourceRootPaths::current()->getGamePath().c_str();
        std::filesystem::create_directories(game + "/mesh");
        // One mesh file a cube: the entities' materials are made per mesh.
        for (const Cube& cube : kCubes)
            std::ofstream(game + "/mesh/cube_" + cube.name + ".mesh", std::ios::binary)
                << fileBytes(PELORIN_SCENE_GOLDEN_CUBE);
        // Set before the scene and actor managers are created, so both start with deferred
        // rendering already off.
        m_pRoot->getRenderSettings().setDeferredRendering(false);
        Singleton<MeshManager>::create();
        m_pScene = Singleton<SceneManager>::create();
        ASSERT_TRUE(m_pScene->initialize());
        ActorManager* actors = Singleton<ActorManager>::create();
        ActorManager::connectRenderSettings(m_pRoot->getRenderSettings());
        actors->initActorMaterials();
        actors->initRenderQueues();
        TestSupport::aimMainCamera(*m_pScene->getMainCamera(), Vector3(kEye.x, kEye.y, kEye.z),
                                   Vector3(kTarget.x, kTarget.y, kTarget.z), kFovRadians, 500.0f, kSide);
        m_pFrame = std::make_unique<TestSupport::OffscreenFrame>(kSide);
    }

    // Takes down in the reverse sense of SetUp(): the engine scene with its objects first, then
    // the textures painted on them, then the managers. The guard matches the early return in
    // SetUp(), where none of these were made.
    void TearDown() override
    {
        if (m_pRenderer != nullptr)
        {
            m_pEngineScene.reset();
            // Slots that a test never filled are still null and are skipped; the merged-entity
            // tests fill none.
            for (Texture*& texture : m_colours)
                if (texture != nullptr)
                    TextureManager::Instance()->releaseResource(texture, false);
            Singleton<ActorManager>::destroy();
            Material::clearCurrent();
            m_pScene->shutdown();
            Singleton<SceneManager>::destroy();
            Singleton<CameraManager>::destroy();
            Singleton<MeshManager>::destroy();
            m_pFrame.reset();
        }
        MediaShaderTest::TearDown();
        Singleton<Root>::destroy();
    }

    // The cubes placed and prepared, each painted its colour.
    void placeCubes()
    {
        m_pEngineScene = std::make_unique<TestScene>("", "golden", 0.0f);
        // The casts after createGameObject() rely on this factory making nothing but
        // StaticMeshObject_Normal. It ignores the kind, so the 1 passed there selects nothing
        // here.
        m_pEngineScene->factory = [](Scene* owner, std::uint32_t) -> GameObject* {
            return new StaticMeshObject_Normal(owner);
        };
        // Counts along with kCubes into m_colours and m_objects. Both hold three entries, so a
        // fourth cube needs both arrays enlarged.
        std::size_t i = 0;
        for (const Cube& cube : kCubes)
        {
            auto* object = static_cast<StaticMeshObject_Normal*>(m_pEngineScene->createGameObject(1));
            object->setName(cube.name);
            object->setResource(String("cube_") + cube.name + ".mesh");
            object->setPosition(Vector3(cube.centre.x, cube.centre.y, cube.centre.z));
            // Must come before the painting below, which reaches into the mesh and the main
            // entity's renderables.
            object->prepare();
            ASSERT_TRUE(object->isPrepared()) << cube.name;
            m_pEngineScene->addUnzonedGameObject(object);
            // The texture's bytes are blue, green, red, alpha.
            Buffer pixel(4);
            // Red {230, 40, 40, 255} becomes the bytes 40, 40, 230, 255.
            const std::uint8_t bgra[4] = {cube.colour[2], cube.colour[1], cube.colour[0], cube.colour[3]};
            std::memcpy(pixel.getData(), bgra, 4);
            m_colours[i] = TextureManager::Instance()->createManual(String("SceneGolden_") + cube.name, Texture::TT_2D,
                                                                   PF_RGBA8_UNORM, 6, 1, 1, 1, 1, pixel, true);
            // The colour goes on the submesh and also on the materials of the entity, which
            // already exist once the object is prepared.
            object->getMesh()->getSubMesh(0)->setTexture(0, m_colours[i]);
            for (Renderable* renderable : object->getMainEntity()->getRenderables())
                renderable->getMaterial()->setTexture(0, m_colours[i]);
            m_objects[i++] = object;
        }
    }

    // Forty copies of the red cube in rows (moved, not turned: merged normals keep the mesh's
    // directions), merged by the scene or each drawn alone.
    void placeForty(bool merged)
    {
        m_pEngineScene = std::make_unique<TestScene>("", "golden", 0.0f);
        m_pEngineScene->factory = [](Scene* owner, std::uint32_t) -> GameObject* {
            return new StaticMeshObject_Normal(owner);
        };
        const String resource("cube_red.mesh");
        std::vector<StaticMeshObject_Normal*> placed;
        for (int i = 0; i < kPlacements; ++i)
        {
            auto* object = static_cast<StaticMeshObject_Normal*>(m_pEngineScene->createGameObject(1));
            object->setName(("cube" + std::to_string(i)).c_str());
            object->setResource(resource);
            // Five rows of eight: x runs from -9.1 to 9.1, evenly about the middle, y cycles
            // through -2, -1.5 and -1, and each row lies 4 units further back. Cube 13 has column
            // 5, 13 % 3 = 1 and row 1, so it stands at (3.9, -1.5, -4).
            object->setPosition(Vector3(float(i % 8) * 2.6f - 9.1f, float(i % 3) * 0.5f - 2.0f, -float(i / 8) * 4.0f));
            if (merged)
                object->setMerged(m_pEngineScene->mergeGameObject(resource, object->getWorldMatrix(), object));
            m_pEngineScene->addUnzonedGameObject(object);
            placed.push_back(object);
        }
        // The red of kCubes[0] in the texture's byte order.
        const std::uint8_t bgra[4] = {40, 40, 230, 255};
        Buffer pixel(4);
        std::memcpy(pixel.getData(), bgra, 4);
        m_colours[0] = TextureManager::Instance()->createManual("SceneGolden_forty", Texture::TT_2D, PF_RGBA8_UNORM, 6,
                                                               1, 1, 1, 1, pixel, true);
        for (StaticMeshObject_Normal* object : placed)
        {
            object->prepare();
            ASSERT_TRUE(object->isPrepared());
            paint(object->getMainEntity()->getRenderables(), m_colours[0]);
        }
        // Merged cubes are drawn through the merged entity's slots, which have renderables of
        // their own, so painting the objects alone would not colour them. Without merging there is
        // no entity and the step is skipped.
        if (MergeModelEntity* entity = m_pEngineScene->getMergedEntity(resource))
            for (ModelEntityExt* slot : entity->getDrawSlots())
                paint(slot->getRenderables(), m_colours[0]);
    }

    static void paint(const ModelEntity::RenderableList& renderables, Texture* colour)
    {
        for (Renderable* renderable : renderables)
            renderable->getMaterial()->setTexture(0, colour);
    }

    // A merged entity of the red cube's mesh with the given placements and blend alpha, prepared.
    std::unique_ptr<MergeModelEntity> prepareMerged(std::int32_t placements, float blendAlpha)
    {
        m_pEngineScene = std::make_unique<TestScene>("", "golden", 0.0f);
        GameObjectData data;
        data.setBlendAlpha(blendAlpha);
        auto entity = std::make_unique<MergeModelEntity>("cube_red.mesh", data, m_pEngineScene.get());
        Matrix4 world = Matrix4::IDENTITY;
        for (std::int32_t i = 0; i < placements; ++i)
        {
            // Only the x translation changes: placements stand at 0, 3, 6 and so on. The tests
            // mark them visible by index, so it does not matter that most lie out of view.
            world.m[12] = float(i) * 3.0f;
            entity->addModel(world, data);
        }
        entity->requestPrepare();
        return entity;
    }

    static constexpr int kPlacements = 40;

    // Draws one frame of m_pEngineScene and returns its pixels, four bytes each. The placing has
    // to be done before the call.
    std::vector<std::uint8_t> drawFrame()
    {
        m_pFrame->begin(kBackground.r, kBackground.g, kBackground.b, kBackground.a);
        m_pRenderer->restoreDefaultStates();
        m_pScene->setCurrentScene(m_pEngineScene.get());
        m_pScene->updateScene();
        // Bound again after updateScene(), so the scene's passes draw into this frame whatever
        // target the update left bound.
        m_pFrame->bind();
        m_pScene->renderScene();
        // The scene manager must not keep the pointer, since a test may reset the engine scene
        // right after the draw.
        m_pScene->setCurrentScene(nullptr);
        return m_pFrame->read();
    }

    // The point must lie inside the picture, as nothing is checked here. Point (64, 64) gives byte
    // (64 * 128 + 64) * 4 = 33,024.
    static const std::uint8_t* pixelAt(const std::vector<std::uint8_t>& rgba, glm::ivec2 at)
    {
        return &rgba[(std::size_t(at.y) * kSide + at.x) * 4];
    }
    // The background rounds to 64, 128, 191, and each channel may be off by 2, so red passes from
    // 62 to 66. Alpha is not compared.
    static bool isBackground(const std::uint8_t* pixel)
    {
        const float expected[3] = {kBackground.r, kBackground.g, kBackground.b};
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(pixel[c]) - int(expected[c] * 255.0f + 0.5f)) > 2)
                return false;
        return true;
    }

    Root* m_pRoot = nullptr;
    SceneManager* m_pScene = nullptr;
    std::unique_ptr<TestScene> m_pEngineScene;
    StaticMeshObject_Normal* m_objects[3] = {};
    // Raw pointers released through the texture manager in TearDown(). placeForty() uses only the
    // first.
    Texture* m_colours[3] = {};
    std::unique_ptr<TestSupport::OffscreenFrame> m_pFrame;
};
}

TEST_F(SceneGolden, OnlyTheCubeInViewAndWithinItsDistanceIsDrawn)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL() << "no GL context";
    placeCubes();
    const std::vector<std::uint8_t> rgba = drawFrame();

    const std::uint8_t* red = pixelAt(rgba, projected(kCubes[0].centre));
    // Asks only that red clearly leads the other two channels, not for the exact 230, 40, 40.
    EXPECT_GT(int(red[0]), int(red[1]) + 40) << int(red[0]) << " " << int(red[1]) << " " << int(red[2]);
    EXPECT_GT(int(red[0]), int(red[2]) + 40);
    const glm::ivec2 far = projected(kCubes[1].centre);
    // The centre must fall inside the picture; otherwise a background pixel would say nothing
    // about the view distance, and pixelAt() would read out of place.
    ASSERT_TRUE(far.x >= 0 && far.x < kSide && far.y >= 0 && far.y < kSide);
    EXPECT_TRUE(isBackground(pixelAt(rgba, far)));
    const glm::ivec2 aside = projected(kCubes[2].centre);
    EXPECT_FALSE(aside.x >= 0 && aside.x < kSide && aside.y >= 0 && aside.y < kSide) << "the blue cube lies outside";
    int greenOrBlue = 0;
    // The comparison with blue keeps the background out of the count: at 64, 128, 191 its green
    // does pass 64 + 60 = 124 but is not above 191.
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        greenOrBlue += (rgba[i + 1] > rgba[i] + 60 && rgba[i + 1] > rgba[i + 2]) || rgba[i + 2] > 240 ? 1 : 0;
    EXPECT_EQ(greenOrBlue, 0);

    EXPECT_TRUE(TestSupport::matchesGolden(std::string(PELORIN_SCENE_GOLDENS) + "/three-cubes.png",
                                           std::string(PELORIN_SCENE_DRAWN) + "/three-cubes.ppm",
                                           TestSupport::rgbRowsFromTop(rgba, kSide, kSide), kSide, kSide, "3%",
                                           kMostDifferingPixels));
}
}

namespace ZEPH
{
TEST_F(SceneGolden, FortyPlacementsDrawTheSameMergedAndEachAlone)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL() << "no GL context";
    placeForty(false);
    const std::vector<std::uint8_t> alone = drawFrame();
    m_pEngineScene.reset();
    // The second placeForty() makes a texture of the same name and overwrites m_colours[0], so the
    // first has to be released here; TearDown() could no longer reach it. The scene using it is
    // reset beforehand.
    TextureManager::Instance()->releaseResource(m_colours[0], false);
    placeForty(true);
    const MergeModelEntity* entity = m_pEngineScene->getMergedEntity("cube_red.mesh");
    ASSERT_NE(entity, nullptr);
    ASSERT_EQ(entity->getState(), MergeModelEntity::Prepared);
    // Forty cubes of 24 vertices are 960, far below what closes a group, so one slot carries them
    // all.
    EXPECT_EQ(entity->getDrawSlots().size(), 1u);
    const std::vector<std::uint8_t> merged = drawFrame();

    int differing = 0, drawn = 0;
    for (std::size_t i = 0; i < merged.size(); i += 4)
    {
        // Counted in the picture of the single cubes. Without the lower bound of 1,638 pixels
        // below, two empty pictures would pass as equal.
        drawn += isBackground(&alone[i]) ? 0 : 1;
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(merged[i + c]) - int(alone[i + c])) > 2)
            {
                ++differing;
                // A pixel counts once, however many of its channels differ.
                break;
            }
    }
    EXPECT_GT(drawn, kSide * kSide / 10) << "the cubes cover a good part of the picture";
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(TestSupport::matchesGolden(std::string(PELORIN_SCENE_GOLDENS) + "/forty-merged-cubes.png",
                                           std::string(PELORIN_SCENE_DRAWN) + "/forty-merged-cubes.ppm",
                                           TestSupport::rgbRowsFromTop(merged, kSide, kSide), kSide, kSide, "3%",
                                           kMostDifferingPixels));
}

TEST_F(SceneGolden, AGroupWithoutVisiblePlacementsLeavesItsSlotToTheNextGroup)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL() << "no GL context";
    // 24 vertices a cube: a group closes after 1,366 placements.
    const auto entity = prepareMerged(1400, 0.0f);
    ASSERT_EQ(entity->getState(), MergeModelEntity::Prepared);
    ASSERT_EQ(entity->getGroups()[0].size(), 2u);
    ASSERT_EQ(entity->getDrawSlots().size(), 2u);

    entity->beginFrame();
    EXPECT_FALSE(entity->render()) << "no visible placement";
    // Both placements belong to the second group, so the first has nothing to draw.
    ASSERT_TRUE(entity->markVisible(1390, 2));
    ASSERT_TRUE(entity->markVisible(1399, 1));
    EXPECT_TRUE(entity->render());
    // Slots are handed out in order to groups that have something visible. The second group
    // therefore lands in slot 0, with its own vertex buffer and 36 indices for each of the two
    // cubes, and slot 1 stays empty.
    const ModelEntityExt& first = *entity->getDrawSlots()[0];
    EXPECT_TRUE(first.hasGeometry());
    EXPECT_FALSE(entity->getDrawSlots()[1]->hasGeometry());
    const RenderInput* input = first.getMergedInput(0);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->vertexBuffer, entity->getGroups()[0][1].vertexBuffer);
    EXPECT_EQ(input->indexCount, 2u * 36u);
    // The placements were marked with levels 2 and 1; the entity keeps the smaller.
    EXPECT_EQ(entity->getTextureLevel(), 1);

    // A new frame empties the slot and drops the group's index buffer, which held only the last
    // frame's visible placements.
    entity->beginFrame();
    EXPECT_FALSE(first.hasGeometry());
    EXPECT_EQ(first.getMergedInput(0)->vertexBuffer, nullptr);
    EXPECT_EQ(entity->getGroups()[0][1].indexBuffer, nullptr);
}

TEST_F(SceneGolden, HalfBlendedPlacementsGoToTheSpecialQueueAsTransparent)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL() << "no GL context";
    for (const float blend : {0.5f, 0.0f, 1.0f})
    {
        const auto entity = prepareMerged(3, blend);
        ASSERT_EQ(entity->getState(), MergeModelEntity::Prepared);
        // An exact comparison is sound here, because blend is the very literal from the list.
        const bool transparent = blend == 0.5f;
        EXPECT_EQ(entity->getDrawSlots()[0]->getRenderType(), transparent ? 3 : 0);
        RenderQueue* special = m_pScene->getRenderQueue("SkinnedMeshSpecial");
        RenderQueue* opaque = m_pScene->getRenderQueue("Scene_Static");
        ASSERT_TRUE(special != nullptr && opaque != nullptr);
        // The queues belong to the scene manager and outlive a round, so they are emptied before
        // the counts. They are emptied again at the end, before the entity whose renderables they
        // list is destroyed.
        special->clearRenderables();
        opaque->clearRenderables();
        entity->beginFrame();
        entity->markVisible(1, 0);
        ASSERT_TRUE(entity->render());
        EXPECT_EQ(special->getRenderables().size(), transparent ? 1u : 0u) << blend;
        EXPECT_EQ(opaque->getRenderables().size(), transparent ? 0u : 1u) << blend;
        special->clearRenderables();
        opaque->clearRenderables();
    }
}
}
