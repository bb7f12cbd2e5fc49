// The tess manager: its animation clock, the draw statistics and their roll, queueing by level
// and kind, the renderables it makes, the shared index buffers handed out when the renderer
// starts, the water normal texture, the sky-type lists and shut-down with renderables left.
#include "tests/engine/gles2/texture/GLES2TextureFixture.h"

#include "engine/gizmo/GizmoRenderables.h"
#include "engine/gles2/GLES2GPUBuffer.h"
#include "engine/tesspass/TessRootSwitches.h"
#include "engine/scene/Camera.h"
#include "engine/tess/TessManager.h"
#include "engine/tess/TessObjectSky.h"
#include "engine/tesspass/PureColorBlockRenderable.h"
#include "engine/tesspass/TessRenderable.h"
#include "engine/tesspass/TessRenderables.h"
#include "engine/tesspass/TessRenderQueue.h"
#include "engine/tesspass/WaterRenderable.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace ZEPH
{
namespace
{
// Drives a TessManager through its public calls and checks its counters, queues, object lists and
// GL buffers. The fixture makes the manager as a singleton once the texture fixture is up, and
// destroys it before that fixture goes. Some tests build a second, local manager where they need
// one with no past. Shared index buffers exist only after initRenderQueues, so tests that look at
// them or at uploads need a renderer and fail without one. What the tests create through the
// manager is left to it to delete, unless a test destroys it by hand.
std::vector<std::uint16_t> readIndices(GPUBuffer* buffer)
{
    // The cast is unchecked, so the argument has to be a buffer of the GLES2 renderer.
    auto* gl = static_cast<GLES2GPUBuffer*>(buffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl->getGLHandle());
    const auto* mapped = static_cast<const std::uint16_t*>(
        glMapBufferRange(GL_ELEMENT_ARRAY_BUFFER, 0, buffer->getSize(), GL_MAP_READ_BIT));
    // getSize counts bytes and an index takes two, hence the division. The copy is made before the
    // unmap, which invalidates the mapped pointer.
    std::vector<std::uint16_t> indices(mapped, mapped + buffer->getSize() / 2);
    glUnmapBuffer(GL_ELEMENT_ARRAY_BUFFER);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return indices;
}

// Has no manager and an empty name, and is put into the lists by hand. That is enough for tests of
// list membership and deletion, which need no material or geometry.
class Sky : public TessObject_Sky
{
public:
    Sky() : TessObject_Sky(nullptr, "") {}
};

class TessManagerTest : public GLES2TextureTest
{
protected:
    void SetUp() override
    {
        GLES2TextureTest::SetUp();
        m_pTess = Singleton<TessManager>::create();
    }
    // The order matters: destroying the manager gives up its buffers, the flush then carries out
    // releases that were put off, and only after that does the base fixture take down what they
    // depend on.
    void TearDown() override
    {
        Singleton<TessManager>::destroy();
        GPUBuffer::flushDelayRelease();
        GLES2TextureTest::TearDown();
    }

    // Returns a reference into the root's settings, so a switch set through it takes effect at the
    // manager's next call.
    RenderSwitches& switches() { return m_pRoot->getRenderSettings().switches(); }

    // Not owned: the singleton holds the manager, and the pointer is stale once TearDown has
    // destroyed it.
    TessManager* m_pTess = nullptr;
};

TEST_F(TessManagerTest, TheClockTicksEachTimeMoreThanAPeriodHasPassed)
{
    // The period is 0.1 s: 0.25 holds two of them, which leaves 0.05 and raises the counter to 2.
    // The tolerance allows for float rounding in the subtractions.
    m_pTess->tick(0.25f);
    EXPECT_NEAR(m_pTess->getElapsed(), 0.05f, 1e-6f);
    EXPECT_EQ(m_pTess->getTickCounter(), 2);

    TessManager fresh;
    // Exactly one period is not more than a period, so the time stays in the clock and the counter
    // stays at 0. A tick of zero length does not tip it over either.
    fresh.tick(0.1f);
    EXPECT_FLOAT_EQ(fresh.getElapsed(), 0.1f);
    EXPECT_EQ(fresh.getTickCounter(), 0);
    fresh.tick(0.0f);
    EXPECT_EQ(fresh.getTickCounter(), 0);
}

TEST_F(TessManagerTest, DrawStatisticsRollOnlyWhileFrameProfiling)
{
    using Info = TessManager::TessRenderPassBatchInfo;
    m_pTess->addBatchInfo(3, 10);
    m_pTess->addBatchInfo(3, 4);
    m_pTess->addBatchInfo(7, 5);
    // The fields are batches, largest, smallest and total: 10 and 4 under key 3 give 2, 10, 4 and
    // 14. A single batch of 5 is its own largest, smallest and total.
    EXPECT_EQ(m_pTess->currentBatchInfos.at(3), (Info{2, 10, 4, 14}));
    EXPECT_EQ(m_pTess->currentBatchInfos.at(7), (Info{1, 5, 5, 5}));

    switches().enableFrameProfile = true;
    // Clearing the queues also ends the statistics' frame: the current map becomes the previous
    // one and starts again empty.
    m_pTess->clearRenderQueues();
    EXPECT_TRUE(m_pTess->currentBatchInfos.empty());
    ASSERT_EQ(m_pTess->previousBatchInfos.size(), 2u);
    EXPECT_EQ(m_pTess->previousBatchInfos.at(3), (Info{2, 10, 4, 14}));

    switches().enableFrameProfile = false;
    m_pTess->addBatchInfo(1, 8);
    // With profiling off the clear leaves both maps alone, so the previous one keeps its two
    // entries and the new entry for key 1 stays current.
    m_pTess->clearRenderQueues();
    EXPECT_EQ(m_pTess->previousBatchInfos.size(), 2u);
    EXPECT_EQ(m_pTess->currentBatchInfos.size(), 1u);

    switches().enableFrameProfile = true;
    // The first clear rolls the entry for key 1 into the previous map. The second rolls an empty
    // map over it, which leaves both empty.
    m_pTess->clearRenderQueues();
    m_pTess->clearRenderQueues();
    EXPECT_TRUE(m_pTess->previousBatchInfos.empty());
    EXPECT_TRUE(m_pTess->currentBatchInfos.empty());
}

TEST_F(TessManagerTest, SectionsAreQueuedByLevelAndKindAndTheDepthMapSkipsLevelZero)
{
    TessManager::RenderQueues& queues = m_pTess->getRenderQueues();
    // A queue's slot is level * 15 + kind. Slot 12 of each level is the one the depth map fills,
    // whatever the section's own kind: here a section of kind 4 ends up there.
    for (std::int32_t level = 0; level < 3; ++level)
    {
        queues.tess[level * 15 + 4] = new TessRenderQueue(1);
        queues.tess[level * 15 + 12] = new TessRenderQueue(1);
    }
    TessRenderable* section = m_pTess->createTessRenderable(nullptr, 4, 0);
    EXPECT_EQ(section->getOwnerFlag(), 0);
    EXPECT_EQ(section->getCapacity(), 2048u);
    TessRenderable* stray = m_pTess->createTessRenderable(nullptr, 13, 1);

    section->setLevel(0);
    m_pTess->addTessRenderable(section);
    m_pTess->addTessRenderableToDepthMap(section);
    // No queue for the kind: taken by none.
    m_pTess->addTessRenderable(stray);
    EXPECT_EQ(queues.tess[4]->getRenderables().size(), 1u);
    for (std::int32_t level = 0; level < 3; ++level)
        EXPECT_TRUE(queues.tess[level * 15 + 12]->getRenderables().empty()) << level;

    // At level 2 the depth map slot is 2 * 15 + 12 = 42. The same section was refused while its
    // level was 0.
    section->setLevel(2);
    m_pTess->addTessRenderableToDepthMap(section);
    ASSERT_EQ(queues.tess[2 * 15 + 12]->getRenderables().size(), 1u);
    EXPECT_EQ(queues.tess[2 * 15 + 12]->getRenderables().front(), section);

    // Clearing empties the queues but keeps the queue objects and the renderables. It comes before
    // the destroy so that no queue still points at the section.
    m_pTess->clearRenderQueues();
    EXPECT_TRUE(queues.tess[4]->getRenderables().empty());
    EXPECT_TRUE(queues.tess[2 * 15 + 12]->getRenderables().empty());
    m_pTess->destroyTessRenderable(section);
    m_pTess->destroyTessRenderable(nullptr);
    // Destroying null changes nothing, so the one renderable left is the stray.
    EXPECT_EQ(m_pTess->getTessRenderableCount(), 1u);
}

TEST_F(TessManagerTest, TheGlintingKindsMakeTheEnchantedSkinnedVariant)
{
    for (std::int32_t kind : {4, 5, 6, 7})
    {
        SCOPED_TRACE(kind);
        SkinedRenderable* skinned = m_pTess->createSkinedRenderable(nullptr, kind);
        // Kinds 5 and 6 get the enchanted variant, while their neighbours 4 and 7 show where the
        // range ends. The slots start empty in both variants.
        EXPECT_EQ(skinned->enchanted, kind == 5 || kind == 6 ? 1 : 0);
        EXPECT_EQ(skinned->enchantSlots[0], nullptr);
        EXPECT_EQ(skinned->enchantSlots[1], nullptr);
        EXPECT_EQ(skinned->kind, kind);
        EXPECT_EQ(skinned->quadCapacity, 1024u);
    }
}

TEST_F(TessManagerTest, TheSharedIndexBuffersFollowTheirFormulasAndReachEarlierRenderables)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // Made before the renderer started: no indices yet.
    TessRenderable* early = m_pTess->createTessRenderable(nullptr, 0, 1);
    ItemRenderMesh* mesh = m_pTess->createItemRenderMesh();
    EXPECT_EQ(early->getIndexBuffer(), nullptr);
    // Creates the shared buffers and also hands them to renderables already registered. One made
    // later, like the standard renderable below, has its buffer from the start.
    m_pTess->initRenderQueues();
    ASSERT_NE(m_pTess->getQuadIndexBuffer(), nullptr);
    EXPECT_EQ(early->getIndexBuffer(), m_pTess->getQuadIndexBuffer());
    EXPECT_EQ(mesh->indexBuffer, m_pTess->getQuadIndexBuffer());
    EXPECT_EQ(m_pTess->createStandardRenderable(nullptr, 0)->indexBuffer, m_pTess->getQuadIndexBuffer());

    // The triangles cover the largest capacity handed out, the item meshes' 4096 quads.
    const std::vector<std::uint16_t> triangles = readIndices(m_pTess->getQuadIndexBuffer());
    ASSERT_EQ(triangles.size(), std::size_t(mesh->quadCapacity) * 6);
    const std::vector<std::uint16_t> lines = readIndices(m_pTess->getQuadLineIndexBuffer());
    ASSERT_EQ(lines.size(), 2048u * 8);
    const std::vector<std::uint16_t> fan = readIndices(m_pTess->getFanIndexBuffer());
    ASSERT_EQ(fan.size(), 128u * 3);
    // Mismatches are summed and checked once, so a wrong formula gives one failure instead of
    // thousands.
    int wrong = 0;
    for (std::uint32_t i = 0; i < 4096; ++i)
    {
        const std::uint32_t v = 4 * i;
        // Two triangles share the diagonal from the first to the third corner. Quad 1 starts at
        // vertex 4 and gives 4, 6, 5 and 4, 7, 6.
        const std::vector<std::uint32_t> expected = {v, v + 2, v + 1, v, v + 3, v + 2};
        for (std::size_t k = 0; k < 6; ++k)
            wrong += triangles[6 * i + k] != expected[k];
        // The line buffer covers just 2048 quads, half of what the triangles cover, so reading on
        // would run past its end.
        if (i >= 2048)
            continue;
        const std::vector<std::uint32_t> edges = {v, v + 1, v + 1, v + 2, v + 2, v + 3, v + 3, v};
        for (std::size_t k = 0; k < 8; ++k)
            wrong += lines[8 * i + k] != edges[k];
    }
    // Each triangle joins vertex 0 to two neighbours on the rim. The last, k = 127, is 0, 128,
    // 129, so a full fan has 130 vertices.
    for (std::uint32_t k = 0; k < 128; ++k)
        wrong += fan[3 * k] != 0 || fan[3 * k + 1] != k + 1 || fan[3 * k + 2] != k + 2;
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(m_pTess->isInitialised());
}

TEST_F(TessManagerTest, TheWaterNormalTextureLoadsOnceAndAFailureIsLoggedOnce)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    EXPECT_EQ(m_pTess->getWaterNormalTexture(), nullptr);
    EXPECT_EQ(m_pTess->getWaterNormalTexture(), nullptr);
    EXPECT_EQ(countLogged("get water_normal.png WaterNormalTexture failed !!"), 1u);

    std::filesystem::copy_file(std::string(PELORIN_MEDIA_TEXTURES) + "/water_normal.png", gamePath("water_normal.png"));
    // A new manager, since the first has already tried and failed. The counter starts before the
    // load so that it sees the upload.
    TessManager fresh;
    GLCallCounter counter;
    Texture* texture = fresh.getWaterNormalTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getWidth(), 64u);
    // Storage may be made through either GL call, so both are counted. An unchanged sum after the
    // second request shows that the texture was kept.
    const int uploads = counter.count("TexImage2D") + counter.count("TexStorage2D");
    EXPECT_GE(uploads, 1);
    EXPECT_EQ(fresh.getWaterNormalTexture(), texture);
    EXPECT_EQ(counter.count("TexImage2D") + counter.count("TexStorage2D"), uploads);
}

TEST_F(TessManagerTest, SkyObjectsAreDestroyedFromTheirOwnListOnlyAndJoinTheCameraGroup)
{
    auto* sky = new Sky();
    auto* cloud = new Sky();
    m_pTess->getBackgroundObjects().push_back(sky);
    m_pTess->getOverlayObjects().push_back(cloud);
    // The cloud is in the overlay list, so asking the background list to destroy it must neither
    // delete it nor change either list.
    m_pTess->destroyBackgroundObject(cloud);
    EXPECT_EQ(m_pTess->getBackgroundObjects().size(), 1u);
    EXPECT_EQ(m_pTess->getOverlayObjects().size(), 1u);

    Camera* camera = Camera::getActiveCamera();
    ASSERT_NE(camera, nullptr);
    auto group = std::make_shared<CameraRenderGroup>();
    group->name = "Default";
    camera->renderGroups().push_back(group);
    m_pTess->tick(0.0f);
    EXPECT_TRUE(group->renderables.empty());
    TessRootSwitches::perCameraRenderGroup = true;
    m_pTess->tick(0.0f);
    // Background objects come before overlay objects in the group.
    EXPECT_EQ(group->renderables, (std::vector<Renderable*>{sky, cloud}));
    // The camera outlives the test: its group list goes with its storage.
    std::vector<std::shared_ptr<CameraRenderGroup>>().swap(camera->renderGroups());
    // The switch is static and would otherwise carry over into later tests.
    TessRootSwitches::perCameraRenderGroup = false;

    m_pTess->destroyOverlayObject(cloud);
    EXPECT_TRUE(m_pTess->getOverlayObjects().empty());
}

TEST_F(TessManagerTest, ShutDownDeletesEveryRenderableStillRegistered)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    m_pTess->initRenderQueues();
    TessRenderable* section = m_pTess->createTessRenderable(nullptr, 1, 0);
    // Left between begin and end on purpose, like most of those below: shut-down has to cope with
    // geometry still being built.
    section->beginPolygon();
    WaterRenderable* water = m_pTess->createWaterRenderable(0, 0);
    water->beginPolygon();
    water->endPolygonSplit();
    m_pTess->createSkinedRenderable(nullptr, 5)->beginPolygon();
    m_pTess->createItemRenderMesh()->beginPolygon();
    m_pTess->createFxRenderable(nullptr, 0)->beginPolygon();
    LineRenderable* line = m_pTess->createLineRenderable(1);
    line->beginPolygon();
    std::uint8_t* vertices = nullptr;
    ASSERT_TRUE(line->lockVertices(2, &vertices));
    line->endPolygon();
    m_pTess->createStandardRenderable(nullptr, 2)->beginPolygon();
    m_pTess->createFontRenderable()->beginPolygon();
    m_pTess->createWidgetRenderable()->beginPolygon();
    m_pTess->createGizmoRenderable()->beginPolygon();
    EXPECT_NE(m_pTess->createPureColorBlockRenderable()->getBlocks(), nullptr);
    m_pTess->getBackgroundObjects().push_back(new Sky());
    m_pTess->getRenderQueues().tess[1] = new TessRenderQueue(1);
    // The section is now both registered and queued, and must still be deleted only once.
    m_pTess->addTessRenderable(section);
    m_pTess->destroyRenderQueues();
    EXPECT_FALSE(m_pTess->isInitialised());
    EXPECT_EQ(m_pTess->getTessRenderableCount(), 0u);
    EXPECT_EQ(m_pTess->getQuadIndexBuffer(), nullptr);
    EXPECT_EQ(m_pTess->getRenderQueues().tess[1], nullptr);
    // The sanitizer build sees what would be left.
}
}
}
