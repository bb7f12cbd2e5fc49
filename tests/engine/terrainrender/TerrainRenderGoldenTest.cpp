// The terrain's drawing on headless Mesa against terrain_golden_model.py's numpy model of the
// terrain programs: a flat 2 x 2-batch terrain seen straight down through an orthographic camera,
// two solid layers blended by the vertex colour, and a far batch in the pure-colour program at a
// second camera position. The fixture makes the real scene manager, whose queues the set draws
// in, and sets the light and fog values the programs read through it.
//
// To regenerate the goldens after a deliberate change of the pictures: change the model, run it
// from this folder with /usr/bin/python3, and look at the two PNGs in golden/.
#include "tests/media/shader/MediaSceneTest.h"
#include "tests/support/GoldenImageCompare.h"
#include "tests/support/OffscreenFrame.h"

#include "engine/image/PixelFormat.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/scene/CameraMain.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/stream/Buffer.h"
#include "engine/stream/MemoryDataStream.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainBatch.h"
#include "engine/terrainrender/TerrainRenderSet.h"
#include "engine/terrainrender/TerrainRenderable.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace ZEPH
{
namespace
{
constexpr std::int32_t kBatchSize = 16;
const Color kBackground(0.25f, 0.5f, 0.75f, 1.0f);

// Flat, every vertex coloured (7 x, 0, 0, 128) by its world column x.
std::unique_ptr<Terrain> blendedTerrain()
{
    auto terrain = std::make_unique<Terrain>(nullptr, 2, 2, 1.0f, kBatchSize, 0.0f);
    std::vector<std::uint8_t> data(terrain->getSampleCount() * 2, 0);
    const std::int32_t side = kBatchSize + 1;
    for (std::int32_t batch = 0; batch < 4; ++batch)
        for (std::int32_t entry = 0; entry < side * side; ++entry)
        {
            const std::int32_t x = (batch % 2) * kBatchSize + entry % side;
            data.insert(data.end(), {std::uint8_t(7 * x), 0, 0, 128});
        }
    MemoryDataStream stream(data.data(), data.size(), false, true);
    terrain->importData(stream);
    terrain->setEditingMode(true);
    terrain->runFirstPass();
    terrain->checkView(Vector3(0.0f, 0.0f, 0.0f));
    // Their boxes come with their geometry.
    for (TerrainBatch* batch : terrain->getBatches())
        batch->takeGeometry();
    return terrain;
}

class TerrainRenderGolden : public MediaSceneTest
{
protected:
    void SetUp() override
    {
        MediaSceneTest::SetUp();
        if (m_pScene == nullptr)
            return;
        SceneState::LightBlock& lights = m_pScene->lights();
        const float ambient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
        const float main[4] = {0.4f, 0.4f, 0.4f, 1.0f};
        const float down[4] = {0.0f, -1.0f, 0.0f, 0.0f};
        std::copy(ambient, ambient + 4, lights.ambientSkyColor);
        std::copy(main, main + 4, lights.dirLightColor);
        std::copy(down, down + 4, lights.dirLightDir);
        // Density 0: no fog on the near batches; an end of one batch makes batches two away far.
        const float fog[4] = {0.0f, float(kBatchSize), 0.0f, 0.0f};
        const float fogColour[4] = {0.6f, 0.3f, 0.2f, 1.0f};
        std::copy(fog, fog + 4, m_pScene->fog().param);
        std::copy(fogColour, fogColour + 4, m_pScene->fog().color);
        const Color layers[2] = {Color(0.8f, 0.3f, 0.1f, 1.0f), Color(0.1f, 0.4f, 0.9f, 1.0f)};
        for (int i = 0; i < 2; ++i)
        {
            // The texture's bytes are blue, green, red, alpha.
            Buffer pixel(4);
            const std::uint8_t bgra[4] = {std::uint8_t(layers[i].b * 255.0f + 0.5f),
                                          std::uint8_t(layers[i].g * 255.0f + 0.5f),
                                          std::uint8_t(layers[i].r * 255.0f + 0.5f), 255};
            std::memcpy(pixel.getData(), bgra, 4);
            m_layers[i] = TextureManager::Instance()->createManual(layerName(i), Texture::TT_2D, PF_RGBA8_UNORM, 6, 1,
                                                                   1, 1, 1, pixel, true);
        }
        m_pTerrain = blendedTerrain();
        for (TerrainBatch* batch : m_pTerrain->getBatches())
            for (int i = 0; i < 2; ++i)
                batch->setLayerName(i, layerName(i));
        m_pSet = std::make_unique<TerrainRenderSet>();
    }

    void TearDown() override
    {
        m_pSet.reset();
        m_pTerrain.reset();
        for (Texture*& texture : m_layers)
            TextureManager::giveBack(texture);
        MediaSceneTest::TearDown();
    }

    static String layerName(int layer) { return layer == 0 ? "TerrainGolden_layer1" : "TerrainGolden_layer2"; }

    // The main camera above (x, z) over a square of `side` pixels, and the set's pass through it.
    void passFrom(float x, float z, std::int32_t side)
    {
        CameraMain& camera = *m_pScene->getMainCamera();
        TestSupport::aimMainCameraDown(camera, Vector3(x, 50.0f, z), 100.0f, side);
        m_pSet->queueForRender(*m_pTerrain, camera);
    }

    // The three terrain queues drawn over the background, RGB rows from the top.
    std::vector<std::uint8_t> drawQueues(std::int32_t side)
    {
        TestSupport::OffscreenFrame frame(side);
        frame.begin(kBackground.r, kBackground.g, kBackground.b, kBackground.a);
        m_pRenderer->restoreDefaultStates();
        frame.bind();
        for (const char* queue : {"TerrainGrid_High", "TerrainGrid_Normal", "TerrainGrid_PureColor"})
            m_pScene->getRenderQueue(queue)->renderQueue(false);
        return TestSupport::rgbRowsFromTop(frame.read(), side, side);
    }

    static ::testing::AssertionResult matches(const char* name, const std::vector<std::uint8_t>& rgb, std::int32_t side)
    {
        return TestSupport::matchesGolden(std::string(PELORIN_TERRAIN_GOLDENS) + "/" + name + ".png",
                                          std::string(PELORIN_TERRAIN_DRAWN) + "/" + name + ".ppm", rgb, side, side,
                                          "1%", 0);
    }

    Texture* m_layers[2] = {};
    std::unique_ptr<Terrain> m_pTerrain;
    std::unique_ptr<TerrainRenderSet> m_pSet;
};
}

TEST_F(TerrainRenderGolden, NearBatchesBlendTwoLayersByTheVertexColour)
{
    if (m_pScene == nullptr)
        GTEST_FAIL() << "no GL context";
    passFrom(16.0f, 16.0f, 48);
    ASSERT_FALSE(m_pSet->getRenderables().empty());
    for (const TerrainRenderable* renderable : m_pSet->getRenderables())
        EXPECT_EQ(renderable->getDistanceClass(), 0);
    EXPECT_TRUE(matches("terrain-layers", drawQueues(48), 48));
}

TEST_F(TerrainRenderGolden, AFarBatchIsDrawnInThePureColourProgramOnlyWhenAdded)
{
    if (m_pScene == nullptr)
        GTEST_FAIL() << "no GL context";
    // Two batches away every batch is far: the pass draws none of them.
    passFrom(-32.0f, -32.0f, 96);
    EXPECT_TRUE(m_pSet->getRenderables().empty());
    TerrainBatch* far = m_pTerrain->getBatches()[0];
    ASSERT_EQ(far->getDistanceClass(), 2);
    m_pSet->addBatch(far);
    ASSERT_EQ(m_pSet->getRenderables().size(), 1u);
    TerrainRenderable& renderable = *m_pSet->getRenderables()[0];
    EXPECT_EQ(renderable.getQueue(), m_pScene->getRenderQueue("TerrainGrid_PureColor"));
    ASSERT_TRUE(renderable.buildBuffers());
    renderable.addToRenderQueue();
    EXPECT_TRUE(matches("terrain-far-pure-colour", drawQueues(96), 96));
}
}
