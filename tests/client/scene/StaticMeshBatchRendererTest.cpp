// The static mesh batch renderer over the media programs on headless Mesa: the programs and
// parameter sets by quality level, the batch material's states and samplers, the queue chosen by
// the alpha test, the shadow pass, and a batch of two atlas images drawn against its golden.
#include "tests/media/shader/MediaSceneTest.h"
#include "tests/support/GoldenImageCompare.h"
#include "tests/support/OffscreenFrame.h"
#include "tests/support/MaterialParamNames.h"

#include "client/scene/BatchShaderParams.h"
#include "client/scene/StaticMeshBatchRenderer.h"
#include "engine/config/WorldConfig.h"
#include "engine/gles2/GLES2ShaderProgram.h"
#include "engine/image/ImageCodec.h"
#include "engine/render/BlendState.h"
#include "engine/render/DepthStencilState.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/rendercore/Renderable.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraMain.h"
#include "engine/scenerender/SceneManager.h"
#include "logic/world/StaticMeshBatchData.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace ZEPH
{
namespace
{
using TestSupport::paramNames;
using QUADRON::StaticMeshBatchRender;
using QUADRON::StaticMeshBatchRenderer;

// An upward quad of the side around (x, z) at height 0 whose uv spans [u0, u1] of the atlas.
void addQuad(QUADRON::StaticMeshBatchData& data, float x, float z, float side, float u0, float u1)
{
    // Taken before the vertices are added, so that the indices of a second quad start after the
    // first: 4, 5, 6, 4, 6, 7. Indices have 16 bits, which limits a batch to 65536 vertices.
    const auto first = static_cast<std::uint16_t>(data.vertices.size());
    const float half = side / 2.0f;
    // The corners run around the quad, with u following x and v following z, so the image's first
    // row lies at the lower z.
    for (const auto& [dx, dz, u, v] : {std::tuple{-half, -half, u0, 0.0f}, std::tuple{half, -half, u1, 0.0f},
                                       std::tuple{half, half, u1, 1.0f}, std::tuple{-half, half, u0, 1.0f}})
    {
        QUADRON::StaticMeshBatchVertex vertex;
        vertex.position[0] = x + dx;
        vertex.position[2] = z + dz;
        vertex.normal[1] = 1.0f;
        vertex.uv0[0] = u;
        vertex.uv0[1] = v;
        data.vertices.push_back(vertex);
    }
    // Two triangles share the diagonal from corner 0 to corner 2.
    for (std::uint16_t index : {0, 1, 2, 0, 2, 3})
        data.indices.push_back(static_cast<std::uint16_t>(first + index));
    // The bounds are computed again over all vertices, so they also cover quads added earlier.
    // Starting from a real vertex instead of zero keeps the origin out of a box that lies away
    // from it. Quads of side 24 at x -14 and 14 give a box from -26 to 26.
    Vector3 low(data.vertices[0].position[0], 0.0f, data.vertices[0].position[2]);
    Vector3 high = low;
    for (const QUADRON::StaticMeshBatchVertex& vertex : data.vertices)
    {
        low = Vector3(std::min(low.x, vertex.position[0]), 0.0f, std::min(low.z, vertex.position[2]));
        high = Vector3(std::max(high.x, vertex.position[0]), 0.0f, std::max(high.z, vertex.position[2]));
    }
    data.bounds = Box(low, high);
}

// One quad at (x, z), white, no atlas.
QUADRON::StaticMeshBatchData plainBatch(float x = 0.0f, float z = 0.0f)
{
    QUADRON::StaticMeshBatchData data;
    addQuad(data, x, z, 2.0f, 0.0f, 1.0f);
    data.key.customColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    return data;
}

std::size_t countOf(const std::vector<std::string>& names, const char* name)
{
    // Counting instead of searching lets the cases tell a parameter that is added twice from one
    // that is present once.
    return static_cast<std::size_t>(std::count(names.begin(), names.end(), name));
}

// Fixture that owns one renderer, the batch data behind it and a camera looking down on the
// origin. A case calls batches first, because addBatch uses the renderer it creates, and then adds
// its batches.
class StaticMeshBatchRendererTest : public MediaSceneTest
{
protected:
    void SetUp() override
    {
        MediaSceneTest::SetUp();
        // Without a scene the set-up stops here, and each case fails on the same check before it
        // touches the renderer.
        if (m_pScene == nullptr)
            return;
        ImageCodec::registerCodecs();
        m_camera.setPosition(Vector3(0.0f, 10.0f, 0.01f));
        m_camera.setDirection(Vector3(0.0f, -1.0f, 0.0f));
        m_camera.update();
    }

    void TearDown() override
    {
        // The renderer goes first because its renders were made from references into m_data; the
        // base class then tears down the scene they were used with.
        m_pBatches.reset();
        m_data.clear();
        ImageCodec::unregisterCodecs();
        MediaSceneTest::TearDown();
        // Some cases load settings of their own, which must not carry over into the next case.
        WorldConfig::ReLoad();
    }

    StaticMeshBatchRenderer& batches(std::int32_t quality)
    {
        // A second call replaces the renderer, which ends the life of the earlier one and of the
        // reference returned for it.
        m_pBatches = std::make_unique<StaticMeshBatchRenderer>(quality);
        return *m_pBatches;
    }

    // The data lives as long as the test, as the world's batch manager keeps it.
    StaticMeshBatchRender* addBatch(QUADRON::StaticMeshBatchData data)
    {
        // Each data object has its own allocation, so its address stays the same when the vector
        // grows and moves its pointers.
        m_data.push_back(std::make_unique<QUADRON::StaticMeshBatchData>(std::move(data)));
        // The reference must come from the stored object, since the parameter has been moved from.
        const QUADRON::StaticMeshBatchData& kept = *m_data.back();
        StaticMeshBatchRender* render =
            m_pBatches->addRender(std::make_unique<StaticMeshBatchRender>(kept, m_pBatches.get()));
        m_pBatches->addToOctree(render, kept.bounds);
        return render;
    }

    // Nothing is checked for null, so this is only for batches with geometry: an empty one has no
    // material. Fetch the material again after a quality change, which builds a new one.
    static Material& materialOf(const StaticMeshBatchRender& render) { return *render.getRenderable()->getMaterial(); }

    Camera m_camera{Camera::Perspective, false};
    std::unique_ptr<StaticMeshBatchRenderer> m_pBatches;
    // Members are destroyed last to first, which would free this data before the renderer, so
    // TearDown resets the two explicitly in the other order.
    std::vector<std::unique_ptr<QUADRON::StaticMeshBatchData>> m_data;
};

// Starts at the low level, moves to level 2, repeats it, then goes back and forth, comparing
// program names, parameter lists and the count of material builds after the steps.
TEST_F(StaticMeshBatchRendererTest, QualityChoosesTheProgramAndItsSetsAndARepeatedLevelDoesNothing)
{
    if (m_pScene == nullptr)
        GTEST_FAIL();
    // Loaded before the renderer is constructed, so that its programs are chosen under these
    // settings.
    ASSERT_TRUE(WorldConfig::Load(R"({"glesVersion": 3, "enableNewLighting": true})"));
    batches(0);
    StaticMeshBatchRender* render = addBatch(plainBatch());
    // This batch has no vertices. It is here for the build count below, which must rise by one for
    // two batches.
    addBatch(QUADRON::StaticMeshBatchData());
    ASSERT_EQ(m_pBatches->getShaderProgram()->getName(), "StaticMeshForPartMergeTransparentLow");
    ASSERT_NE(m_pBatches->getShadowProgram(), nullptr);
    EXPECT_EQ(m_pBatches->getShadowProgram()->getName(), "StaticMeshForPartMergeTransparentShadow");
    std::vector<std::string> low = paramNames(materialOf(*render));
    std::vector<std::string> lowSet;
    // The expected names come from the parameter table itself, so a new entry in it needs no
    // change here, while a lost or reordered one in the material fails.
    for (const QUADRON::BatchShaderParam& param : QUADRON::meshBatchMaterialParams(false, false))
        lowSet.emplace_back(param.name);
    EXPECT_EQ(low, lowSet) << "every entry of the low set, in its order";
    EXPECT_EQ(countOf(low, "color"), 1u) << "the low set uploads the custom colour as \"color\" too";
    EXPECT_EQ(countOf(low, "useTextureAlpha"), 1u);

    // The count so far includes the builds made while adding batches, so the checks below are
    // relative to it.
    const std::uint32_t builds = m_pBatches->getMaterialBuildCount();
    m_pBatches->setQuality(2);
    EXPECT_EQ(m_pBatches->getShaderProgram()->getName(), "StaticMeshForPartMergeTransparentES3");
    EXPECT_EQ(m_pBatches->getMaterialBuildCount(), builds + 1) << "the empty batch has no material";
    Material* atTwo = &materialOf(*render);
    const std::vector<std::string> full = paramNames(*atTwo);
    EXPECT_EQ(full.front(), "matVP");
    EXPECT_EQ(countOf(full, "dirLight.direction"), 1u);
    EXPECT_EQ(countOf(full, "useTextureAlpha"), 0u) << "left out at a quality change";
    // plainBatch names no image, so the atlas is null and unit 0 of the rebuilt material must be
    // empty too.
    EXPECT_EQ(atTwo->getTexture(0), render->getAtlasTexture());

    m_pBatches->setQuality(2);
    EXPECT_EQ(m_pBatches->getMaterialBuildCount(), builds + 1);
    // The same address and an unchanged count together show that the repeated level kept the
    // material.
    EXPECT_EQ(&materialOf(*render), atTwo);

    // Back and forth: each program's shared material takes the shared set once.
    m_pBatches->setQuality(0);
    // Both programs have now been selected at least twice. If the shared parameters were added on
    // each selection, the counts below would be 2 or more.
    m_pBatches->setQuality(2);
    for (const char* program : {"StaticMeshForPartMergeTransparentLow", "StaticMeshForPartMergeTransparentES3"})
    {
        SCOPED_TRACE(program);
        ShaderProgram* found = programs().findShaderProgram(program);
        ASSERT_NE(found, nullptr);
        ASSERT_NE(found->getSharedMaterial(), nullptr);
        const std::vector<std::string> shared = paramNames(*found->getSharedMaterial());
        EXPECT_EQ(countOf(shared, "texSampler_noise"), 1u);
        EXPECT_EQ(countOf(shared, "mainLightDir"), 1u);
        // Only the low program's shared set has this sampler; for the other program the expected
        // count is 0.
        EXPECT_EQ(countOf(shared, "texSampler_01"), std::string(program).ends_with("Low") ? 1u : 0u);
    }
}

// Checks where the material gets its values from, then its fixed blend, depth and sampler states.
TEST_F(StaticMeshBatchRendererTest, TheBatchMaterialBlendsReadsItsValuesByAddressAndCopiesBloom)
{
    if (m_pScene == nullptr)
        GTEST_FAIL();
    ASSERT_TRUE(WorldConfig::Load(R"({"glesVersion": 3, "enableNewLighting": true})"));
    // Level 1 is enough for the full path, which the next check confirms before the rest relies on
    // it.
    batches(1);
    ASSERT_TRUE(m_pBatches->isFullPath());
    QUADRON::StaticMeshBatchData data = plainBatch();
    data.key.bloom = true;
    data.key.discardAlpha = 0.25f;
    StaticMeshBatchRender* render = addBatch(std::move(data));
    Material& material = materialOf(*render);
    EXPECT_EQ(material.getName(), "PartMeshStaticBatchMaterial");
    // The parameter is read as a float, so a bloom flag of true must arrive as 1.0. It therefore
    // lives in storage of its own, and the address differs from the one in the render's values.
    const auto* bloom = static_cast<const float*>(material.findShaderParamValue("material.useBloom"));
    ASSERT_NE(bloom, nullptr);
    EXPECT_EQ(*bloom, 1.0f) << "from the first frame";
    EXPECT_NE(bloom, static_cast<const void*>(&render->getValues().useBloom)) << "copied";
    // Equal addresses mean that a later change in the render's values reaches the shader without a
    // new material. It also means that the values must stay where they are for as long as the
    // material is used.
    EXPECT_EQ(material.findShaderParamValue("discardAlpha"), &render->getValues().discardAlpha);
    EXPECT_EQ(material.findShaderParamValue("customColor"), render->getValues().customColor);
    // Both tables are walked, not just the one in use, so an entry with no matching value in the
    // render is found at either level.
    for (bool full : {true, false})
    {
        for (const QUADRON::BatchShaderParam& param : QUADRON::meshBatchMaterialParams(full, false))
        {
            const std::string_view source = param.source;
            if (source.starts_with("render."))
            {
                // The prefix "render." has seven characters, so the lookup gets the bare name
                // after the dot.
                EXPECT_NE(render->valueSource(source.substr(7)), nullptr) << source;
            }
        }
    }

    const BlendState::BlendDesc& blend = material.getBlendState()->getDesc();
    EXPECT_TRUE(blend.blendEnable);
    // Colour is mixed by the source alpha, but the alpha channel takes the source unchanged. A
    // pixel of alpha 0.25 gives a quarter of its colour plus three quarters of what was there, and
    // writes 0.25 as alpha.
    EXPECT_EQ(blend.srcBlend, BlendState::BF_SRC_ALPHA);
    EXPECT_EQ(blend.dstBlend, BlendState::BF_INV_SRC_ALPHA);
    EXPECT_EQ(blend.srcAlphaBlend, BlendState::BF_ONE);
    EXPECT_EQ(blend.dstAlphaBlend, BlendState::BF_ZERO);
    EXPECT_EQ(blend.colorWriteMask, 15);
    const DepthStencilState::DepthStencilDesc& depth = material.getDepthState()->getDesc();
    EXPECT_TRUE(depth.depthEnable);
    // Depth is written although the material blends, so batches drawn later are hidden behind this
    // one even where it is translucent.
    EXPECT_TRUE(depth.writeDepth);
    EXPECT_EQ(depth.depthFunc, DepthStencilState::CF_LESS_EQUAL);
    EXPECT_FALSE(depth.frontStencilEnable);

    // Holds only what differs between the units; the loop compares the remaining sampler fields
    // with the same constants for each of them.
    struct Case
    {
        std::int32_t unit;
        SamplerState::FilterOption minMag;
        SamplerState::FilterOption mip;
        SamplerState::AddressMode uv;
    };
    // Unit 0, the atlas, is the only one of the three with mip filtering and mirrored addressing.
    // The other two clamp and differ in point against linear filtering.
    for (const Case& c : {Case{0, SamplerState::FO_LINEAR, SamplerState::FO_LINEAR, SamplerState::AM_MIRROR},
                          Case{1, SamplerState::FO_POINT, SamplerState::FO_NONE, SamplerState::AM_CLAMP},
                          Case{6, SamplerState::FO_LINEAR, SamplerState::FO_NONE, SamplerState::AM_CLAMP}})
    {
        SCOPED_TRACE(c.unit);
        const SamplerState::SamplerDesc& sampler = material.getSamplerState(c.unit)->getDesc();
        EXPECT_EQ(sampler.minFilter, c.minMag);
        EXPECT_EQ(sampler.magFilter, c.minMag);
        EXPECT_EQ(sampler.mipFilter, c.mip);
        EXPECT_EQ(sampler.addrUMode, c.uv);
        EXPECT_EQ(sampler.addrVMode, c.uv);
        EXPECT_EQ(sampler.addrWMode, SamplerState::AM_WRAP);
        EXPECT_EQ(sampler.maxAnisotropy, 16);
        EXPECT_EQ(sampler.cmpFunc, SamplerState::CF_NEVER);
        EXPECT_EQ(sampler.borderColor, Color(0.0f, 0.0f, 0.0f, 1.0f));
        EXPECT_EQ(sampler.minLOD, -1000);
        EXPECT_EQ(sampler.maxLOD, 1000);
        EXPECT_EQ(sampler.mipLODBias, 0.0f);
    }
}

TEST_F(StaticMeshBatchRendererTest, TheAlphaTestChoosesTheQueueAndEachBatchLearnsTheShadowSwitch)
{
    if (m_pScene == nullptr)
        GTEST_FAIL();
    batches(1);
    // The quads have side 2, so they cover x -2 to 0 and 0 to 2 and lie side by side below the
    // camera.
    StaticMeshBatchRender* opaque = addBatch(plainBatch(-1.0f));
    QUADRON::StaticMeshBatchData tested = plainBatch(1.0f);
    // The only difference that matters between the two batches: a discard threshold above zero
    // sends this one to the alpha test queue.
    tested.key.discardAlpha = 0.5f;
    StaticMeshBatchRender* alphaTested = addBatch(std::move(tested));
    RenderQueue* scene = m_pScene->getRenderQueue("Scene_Static");
    RenderQueue* alphaTest = m_pScene->getRenderQueue("PartModel_AlphaTest");
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(alphaTest, nullptr);
    // Set before render, which passes the current switch on to the batches; a change afterwards
    // shows only at the next call.
    m_pRoot->getRenderSettings().shadow().setEnableRealtimeShadow(1.0f);
    m_pBatches->render(m_camera);
    // Comparing the whole list also proves that neither batch was put into both queues.
    EXPECT_EQ(scene->getRenderables(), std::vector<Renderable*>{opaque->getRenderable()});
    EXPECT_EQ(alphaTest->getRenderables(), std::vector<Renderable*>{alphaTested->getRenderable()});
    EXPECT_EQ(opaque->getValues().useShadow, 1.0f);
    EXPECT_EQ(alphaTested->getValues().useShadow, 1.0f);

    // Queues keep their entries until they are cleared, so the second call would otherwise add the
    // same renderables again.
    scene->clearRenderables();
    alphaTest->clearRenderables();
    m_pRoot->getRenderSettings().shadow().setEnableRealtimeShadow(0.0f);
    m_pBatches->render(m_camera);
    EXPECT_EQ(opaque->getValues().useShadow, 0.0f);

    // The queues hold plain pointers, so they are emptied before the batches behind those pointers
    // are removed.
    scene->clearRenderables();
    alphaTest->clearRenderables();
    // The renderer owned both renders, so opaque and alphaTested must not be used from here on;
    // the remaining checks look only at the queues.
    m_pBatches->clearStaticMeshBatches();
    EXPECT_EQ(m_pBatches->getRenderCount(), 0u);
    m_pBatches->render(m_camera);
    // Both passes must also cope with a renderer that has no batches left.
    m_pBatches->renderShadow(m_camera);
    EXPECT_TRUE(scene->getRenderables().empty());
    EXPECT_TRUE(alphaTest->getRenderables().empty());
}

TEST_F(StaticMeshBatchRendererTest, TheShadowPassSetsTheLightsViewProjectionAndTheSamplerUnit)
{
    if (m_pScene == nullptr)
        GTEST_FAIL();
    batches(0);
    addBatch(plainBatch());
    // The test camera stands in for the light's camera: the pass takes its matrix from whichever
    // camera it is given.
    m_pBatches->renderShadow(m_camera);
    ShaderProgram* shadow = m_pBatches->getShadowProgram();
    ASSERT_NE(shadow, nullptr);
    const GLuint handle = static_cast<GLES2ShaderProgram*>(shadow)->getGLHandle();
    float viewProjection[16] = {};
    // A program keeps its uniform values after the draw, so they can be read back without binding
    // it again. If the name were unknown, the location would be -1, the array would stay zero and
    // GL would record an error for the check below.
    glGetUniformfv(handle, glGetUniformLocation(handle, "matVP"), viewProjection);
    // Exact comparison is right here, because the sixteen floats must be handed over untouched and
    // in the same order.
    EXPECT_TRUE(std::equal(std::begin(viewProjection), std::end(viewProjection),
                           m_camera.getViewProjectionMatrix().m));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A batch of two quads, each mapping to its own image of the atlas (a red one and a blue and
// white one half the size of its region, scaled up), seen straight down on the low path: each
// image lies on its own quad.
TEST_F(StaticMeshBatchRendererTest, ABatchOfTwoAtlasImagesDrawsEachOnItsOwnQuad)
{
    if (m_pScene == nullptr)
        GTEST_FAIL();
    constexpr std::int32_t kSide = 64;
    const std::string game = gameFolder();
    // The files must exist before addBatch, since the render looks for its images when it is
    // constructed. A missing convert program gives a nonzero status and ends the case here.
    ASSERT_EQ(std::system(("convert -size 16x16 xc:'#e02020' '" + game + "/red.png'").c_str()), 0);
    // ImageMagick rectangles include both corners, so 0,0 to 3,3 is a 4 by 4 block. Two blocks on
    // the diagonal make half of the image blue and half white.
    ASSERT_EQ(std::system(("convert -size 8x8 xc:white -fill '#2040e0' -draw 'rectangle 0,0 3,3' -draw "
                           "'rectangle 4,4 7,7' '" +
                           game + "/checker.png'")
                              .c_str()),
              0);
    batches(0);
    QUADRON::StaticMeshBatchData data;
    // This quad covers x -26 to -2 and the next one 2 to 26, which leaves a gap of 4. Their u
    // ranges meet at 0.5, the border between the two regions at pixel 16 of 32.
    addQuad(data, -14.0f, 0.0f, 24.0f, 0.0f, 0.5f);
    addQuad(data, 14.0f, 0.0f, 24.0f, 0.5f, 1.0f);
    data.key.customColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    data.atlas.width = 32;
    data.atlas.height = 16;
    data.atlas.imageNames = {"red.png", "checker.png"};
    data.atlas.regions = {{0, 0, 16, 16}, {16, 0, 16, 16}};
    StaticMeshBatchRender* render = addBatch(std::move(data));
    // A pending image would leave its region without its colours, so the case stops before
    // drawing.
    ASSERT_TRUE(render->getPendingImages().empty()) << "both images are on disk";

    CameraMain main(Camera::Perspective, false);
    TestSupport::aimMainCameraDown(main, Vector3(0.0f, 20.0f, 0.0f), 100.0f, kSide);
    TestSupport::OffscreenFrame frame(kSide);
    RenderQueue* queue = m_pScene->getRenderQueue("Scene_Static");
    // This only fills the queue; the draw itself is made by hand below, into the offscreen frame.
    m_pBatches->render(main);
    // Both quads belong to one batch, so there is a single renderable.
    ASSERT_EQ(queue->getRenderables().size(), 1u);
    frame.begin(0.1f, 0.1f, 0.1f, 1.0f);
    m_pRenderer->restoreDefaultStates();
    // Bound again after the default states are restored, so that the draw lands in the frame
    // whatever that call has changed.
    frame.bind();
    queue->getRenderables().front()->render(*m_pRenderer);
    queue->clearRenderables();
    const std::vector<std::uint8_t> rgba = frame.read();

    // Four bytes a pixel, row after row: (18, 32) starts at byte (32 * 64 + 18) * 4 = 8264.
    const auto at = [&rgba](std::int32_t x, std::int32_t y) { return &rgba[(std::size_t(y) * kSide + x) * 4]; };
    // The offset of 14 pixels matches the quad's centre at x -14, so this reads column 18 in the
    // middle row.
    const std::uint8_t* red = at(kSide / 2 - 14, kSide / 2);
    // The shader settles the final shade, so only the distance between red and blue is tested,
    // with a margin far below the 192 of the image itself.
    EXPECT_GT(int(red[0]), int(red[2]) + 60) << int(red[0]) << " " << int(red[1]) << " " << int(red[2]);
    int bluish = 0;
    int whitish = 0;
    // The window is 20 by 20 pixels, columns 36 to 55 and rows 22 to 41, and stays inside the
    // right quad.
    for (std::int32_t y = kSide / 2 - 10; y < kSide / 2 + 10; ++y)
    {
        for (std::int32_t x = kSide / 2 + 4; x < kSide / 2 + 24; ++x)
        {
            const std::uint8_t* p = at(x, y);
            // The bytes are promoted to int before the addition, so 230 + 60 is 290 and does not
            // wrap around.
            bluish += p[2] > p[0] + 60 ? 1 : 0;
            whitish += p[0] > 100 && std::abs(int(p[0]) - int(p[2])) < 20 ? 1 : 0;
            // Red here would mean that the quad samples the neighbouring region, through wrong uv
            // values or a misplaced image.
            EXPECT_FALSE(p[0] > p[2] + 60) << "no red on the checker's quad at " << x << ", " << y;
        }
    }
    // With 400 pixels looked at and the checker half blue and half white, 100 of each leaves room
    // for blended pixels along the block edges.
    EXPECT_GT(bluish, 100);
    EXPECT_GT(whitish, 100);
    // The counts above say which quad is wrong; the golden image then covers the rest of the
    // frame, including the gap and the outlines.
    EXPECT_TRUE(TestSupport::matchesGolden(std::string(PELORIN_CLIENT_SCENE_GOLDENS) + "/mesh-batch-two-images.png",
                                           std::string(PELORIN_CLIENT_SCENE_DRAWN) + "/mesh-batch-two-images.ppm",
                                           TestSupport::rgbRowsFromTop(rgba, kSide, kSide), kSide, kSide, "3%", 8));
}
}
}
