// The ocean's drawing state on headless Mesa: its buffers, render input and the two materials, and
// the vertex buffer rewritten by the depth update in the editing mode.
//
// An ocean over a sloped terrain drawn by its "Ocean" queue, clocks at 0, seen
// straight down through an orthographic camera, against ocean_golden_model.py's numpy model of
// the program's shore-to-sea blend by depth (golden/ocean-slope.png). The fixture sets the scene
// manager's values the program reads that the model leaves out: a black main light and fog of
// density 0.
//
// To regenerate the golden after a deliberate change of the picture: change the model, run it
// from this folder with /usr/bin/python3, and look at golden/ocean-slope.png.
#include "tests/engine/enginescene/SceneTestSupport.h"
#include "tests/media/shader/MediaSceneTest.h"
#include "tests/support/GoldenImageCompare.h"
#include "tests/support/OffscreenFrame.h"

#include "engine/enginescene/OceanObject.h"
#include "engine/gles2/GLES2GPUBuffer.h"
#include "engine/image/PixelUtil.h"
#include "engine/render/BlendState.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/SamplerState.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraMain.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/stream/MemoryDataStream.h"
#include "engine/terrain/Terrain.h"
#include "engine/texture/Texture.h"

#include <memory>
#include <vector>

namespace ZEPH
{
namespace
{
constexpr std::int32_t kOceanSide = 64;
const Color kOceanBackground(0.9f, 0.8f, 0.6f, 1.0f);

// 2 x 2 batches of 64 cells, height x / 16 + z / 32 (exact in half floats).
std::unique_ptr<Terrain> slopedTerrain()
{
    auto terrain = std::make_unique<Terrain>(nullptr, 2, 2, 1.0f, 64, 0.0f);
    const std::int32_t samplesPerSide = 129;
    std::vector<std::uint16_t> samples;
    for (std::int32_t z = 0; z < samplesPerSide; ++z)
        for (std::int32_t x = 0; x < samplesPerSide; ++x)
            samples.push_back(PixelUtil::floatToHalf(float(x) / 16.0f + float(z) / 32.0f));
    MemoryDataStream stream(samples.data(), samples.size() * 2, false, true);
    terrain->importData(stream);
    return terrain;
}

// The depths of the vertices as the GPU holds them.
std::vector<float> depthsInBuffer(GPUBuffer* buffer)
{
    auto* gl = static_cast<GLES2GPUBuffer*>(buffer);
    glBindBuffer(GL_ARRAY_BUFFER, gl->getGLHandle());
    const auto* mapped =
        static_cast<const OceanRender::Vertex*>(glMapBufferRange(GL_ARRAY_BUFFER, 0, buffer->getSize(), GL_MAP_READ_BIT));
    std::vector<float> depths;
    for (std::uint32_t i = 0; i < buffer->getSize() / OceanRender::VertexStride; ++i)
        depths.push_back(mapped[i].depth);
    glUnmapBuffer(GL_ARRAY_BUFFER);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return depths;
}

std::vector<std::string> paramNames(const Material& material)
{
    std::vector<std::string> names;
    for (const auto& param : material.getShaderParams())
        names.emplace_back(param.name.c_str());
    return names;
}

class OceanDraw : public MediaSceneTest
{
protected:
    void SetUp() override
    {
        MediaSceneTest::SetUp();
        if (m_pScene == nullptr)
            return;
        CameraMain* camera = m_pScene->getMainCamera();
        ASSERT_NE(camera, nullptr);
        TestSupport::aimMainCameraDown(*camera, Vector3(40.0f, 20.0f, 40.0f), 100.0f, kOceanSide);
        const float black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        std::copy(black, black + 4, m_pScene->lights().dirLightColor);
        const float noFog[4] = {1000.0f, 2000.0f, 0.0f, 0.0f};
        std::copy(noFog, noFog + 4, m_pScene->fog().param);
        m_pFrame = std::make_unique<TestSupport::OffscreenFrame>(kOceanSide);
    }

    void TearDown() override
    {
        m_pEngineScene.reset();
        m_pFrame.reset();
        MediaSceneTest::TearDown();
    }

    // An ocean of the engine scene with the keys given, at (40, 8, 40), prepared.
    OceanObject* prepareOcean(const std::vector<std::pair<const char*, const char*>>& keys)
    {
        if (m_pEngineScene == nullptr)
            m_pEngineScene = std::make_unique<TestScene>("", "ocean", 0.0f);
        auto* ocean = static_cast<OceanObject*>(m_pEngineScene->createGameObject(GameObject::KindOcean));
        EXPECT_NE(ocean, nullptr);
        for (const auto& [key, value] : keys)
            EXPECT_TRUE(ocean->setProperty(key, value)) << key;
        ocean->setPosition(Vector3(40.0f, 8.0f, 40.0f));
        ocean->prepare();
        EXPECT_TRUE(ocean->isPrepared());
        return ocean;
    }

    std::unique_ptr<TestScene> m_pEngineScene;
    std::unique_ptr<TestSupport::OffscreenFrame> m_pFrame;
};
}

TEST_F(OceanDraw, ShoreToSeaByDepthOverASlopedTerrain)
{
    if (m_pScene == nullptr)
        GTEST_FAIL() << "no GL context";
    OceanObject* ocean = prepareOcean({{"rw_halfgridnum", "40"}, {"oc_shorecolor", "0.1 0.8 0.6 1"},
                                       {"oc_seacolor", "0 0.1 0.5 1"}, {"wr_depthscale", "1.5"},
                                       {"oc_fresnelparam", "0"}});
    ASSERT_EQ(ocean->getMaterial()->getName(), "Ocean");
    // The test scene has no terrain of its own: the grid is built again over the sloped one.
    const std::unique_ptr<Terrain> terrain = slopedTerrain();
    ocean->getRender().buildGrid(ocean->getPosition(), ocean->getHalfGridCount(), terrain.get());
    ASSERT_TRUE(ocean->getRender().isBuilt());

    m_pFrame->begin(kOceanBackground.r, kOceanBackground.g, kOceanBackground.b, kOceanBackground.a);
    m_pRenderer->restoreDefaultStates();
    m_pFrame->bind();
    ASSERT_TRUE(ocean->render());
    m_pScene->getRenderQueue("Ocean")->renderQueue(false);
    const std::vector<std::uint8_t> rgb = TestSupport::rgbRowsFromTop(m_pFrame->read(), kOceanSide, kOceanSide);
    EXPECT_TRUE(TestSupport::matchesGolden(std::string(PELORIN_OCEAN_GOLDENS) + "/ocean-slope.png",
                                           std::string(PELORIN_OCEAN_DRAWN) + "/ocean-slope.ppm", rgb, kOceanSide, kOceanSide,
                                           "1%", 0));
}

TEST_F(OceanDraw, BothFormsHaveTheirMaterialsBuffersAndQueues)
{
    if (m_pScene == nullptr)
        GTEST_FAIL() << "no GL context";
    OceanObject* plain = prepareOcean({});
    const OceanRender& render = plain->getRender();
    ASSERT_TRUE(render.isBuilt());
    EXPECT_EQ(render.getVertexBuffer()->getSize(), 9u * 16u);
    EXPECT_EQ(render.getIndexBuffer()->getSize(), 24u * 2u);
    EXPECT_EQ(render.getQueue(), m_pScene->getRenderQueue("Ocean"));
    EXPECT_EQ(render.getMaterial(), plain->getMaterial());
    Material& material = *plain->getMaterial();
    EXPECT_EQ(paramNames(material),
              (std::vector<std::string>{"u_mvp", "u_gridSize", "u_oceanParam", "u_waveScale", "u_waveMovement",
                                        "u_WaveParam", "u_ShoreColor", "u_SeaColor", "u_camPos", "u_fogParam",
                                        "u_fogPos", "waterNormalTex", "foamMap", "cubeMap", "u_lightColor",
                                        "u_lightDir"}));
    // Read by address: a later change of the render's field is what the shader gets.
    EXPECT_EQ(material.getShaderParams()[2].values, render.oceanParam);
    const BlendState::BlendDesc& blend = material.getBlendState()->getDesc();
    EXPECT_TRUE(blend.blendEnable);
    EXPECT_EQ(blend.srcBlend, BlendState::BF_SRC_ALPHA);
    EXPECT_EQ(blend.dstBlend, BlendState::BF_INV_SRC_ALPHA);
    const SamplerState::SamplerDesc cube = material.getSamplerState(2)->getDesc();
    EXPECT_EQ(cube.mipFilter, SamplerState::FO_NONE);
    EXPECT_EQ(cube.addrUMode, SamplerState::AM_CLAMP);
    EXPECT_EQ(material.getSamplerState(0)->getDesc().mipFilter, SamplerState::FO_LINEAR);
    // The engine media's textures, and the sky's "default_skybox" as the cube map.
    ASSERT_NE(render.getNormalTexture(), nullptr);
    EXPECT_EQ(render.getNormalTexture()->getName(), "oceanwaves_ddn.tga");
    EXPECT_EQ(render.getCubeTextureName(), "default_skybox");
    EXPECT_EQ(render.getUnitTexture(2), render.getCubeTexture());
    // On the material at once, as is a normal map renamed while prepared.
    EXPECT_EQ(material.getTexture(2), render.getCubeTexture());
    EXPECT_TRUE(plain->setProperty("wr_normalmap", "foam.png"));
    EXPECT_EQ(render.getNormalTexture()->getName(), "foam.png");
    EXPECT_EQ(material.getTexture(0), render.getNormalTexture());

    m_pScene->setSwitch(SceneManager::SwitchOceanHigh, true);
    OceanObject* high = prepareOcean({});
    EXPECT_EQ(high->getRender().getQueue(), m_pScene->getRenderQueue("Ocean_high"));
    Material& highMaterial = *high->getMaterial();
    EXPECT_EQ(highMaterial.getName(), "Ocean_high");
    EXPECT_EQ(paramNames(highMaterial),
              (std::vector<std::string>{"waterNormalTex", "foamMap", "cubeMap", "DepthTex", "SceneTex", "u_mvp",
                                        "u_gridSize", "u_oceanParam", "u_waveScale", "u_WaveParam", "u_camPos",
                                        "u_fogParam", "u_fogPos", "u_lightColor", "u_lightDir", "u_waveMovement",
                                        "u_nearfarclip", "u_ShoreColor", "u_SeaColor"}));
    EXPECT_FALSE(highMaterial.getBlendState()->getDesc().blendEnable);
    EXPECT_EQ(highMaterial.getSamplerState(3)->getDesc().minFilter, SamplerState::FO_POINT);
    // The flag turned off while prepared moves it to the plain queue; the material stays.
    EXPECT_TRUE(high->setProperty("oc_higheffective", "false"));
    EXPECT_EQ(high->getRender().getQueue(), m_pScene->getRenderQueue("Ocean"));
    EXPECT_EQ(high->getMaterial()->getName(), "Ocean_high");
    EXPECT_TRUE(high->getRender().isBuilt());
    m_pScene->setSwitch(SceneManager::SwitchOceanHigh, false);

    plain->unprepare();
    EXPECT_FALSE(render.isBuilt());
    EXPECT_EQ(render.getNormalTexture(), nullptr);
    EXPECT_EQ(render.getCubeTexture(), nullptr);
    EXPECT_EQ(render.renderInput, nullptr);
}

TEST_F(OceanDraw, AMissingMapIsReplacedByThePlaceholderOnlyWhenAsked)
{
    if (m_pScene == nullptr)
        GTEST_FAIL() << "no GL context";
    OceanObject* ocean = prepareOcean({{"wr_normalmap", ""}});
    const OceanRender& render = ocean->getRender();
    EXPECT_EQ(render.getNormalTexture(), nullptr);
    EXPECT_FALSE(ocean->isTextureReady());
    ocean->loadFallbackTextures();
    ASSERT_NE(render.getNormalTexture(), nullptr);
    EXPECT_EQ(render.getNormalTexture()->getName(), "enchanted_item_glint.png");
    EXPECT_EQ(render.getFoamTexture()->getName(), "foam.png");
}

TEST_F(OceanDraw, DepthUpdatesRewriteTheVertexBufferOnlyInTheEditingMode)
{
    if (m_pScene == nullptr)
        GTEST_FAIL() << "no GL context";
    const auto groundAtTwo = [](const Vector3&, float& ground) {
        ground = 2.0f;
        return true;
    };
    m_pRoot->setEditor(true);
    OceanObject* edited = prepareOcean({});
    edited->getRender().updateDepths(groundAtTwo);
    EXPECT_EQ(depthsInBuffer(edited->getRender().getVertexBuffer()), std::vector<float>(9, 6.0f));
    m_pRoot->setEditor(false);
    OceanObject* game = prepareOcean({});
    game->getRender().updateDepths(groundAtTwo);
    EXPECT_EQ(depthsInBuffer(game->getRender().getVertexBuffer()),
              std::vector<float>(9, OceanRender::NoGroundDepth));
}
}
