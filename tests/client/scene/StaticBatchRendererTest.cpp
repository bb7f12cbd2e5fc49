// The static batch renderer over the media programs on headless Mesa: its materials, samplers
// and parameter sets, the quality levels, the scene and shadow passes and the shadow macros.
#include "tests/media/shader/MediaShaderTest.h"
#include "tests/support/OffscreenFrame.h"
#include "tests/support/MaterialParamNames.h"

#include "client/scene/PartMaterialMapping.h"
#include "client/scene/StaticBatchRenderer.h"
#include "engine/config/WorldConfig.h"
#include "engine/gles2/GLES2Shader.h"
#include "engine/gles2/GLES2ShaderProgram.h"
#include "engine/image/ImageCodec.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/rendercore/Renderable.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraMain.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/texture/TextureManager.h"
#include "logic/world/StaticBatchData.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace ZEPH
{
namespace
{
using TestSupport::paramNames;
using QUADRON::StaticBatchRender;
using QUADRON::StaticBatchRenderer;

// One upward quad of the material index at height y, 2 x 2 around (x, z), in the colour.
QUADRON::StaticBatchData quadBatch(float y, std::uint8_t material, float centreX = 0.0f, float centreZ = 0.0f,
                                   std::array<std::uint8_t, 4> colour = {255, 255, 255, 255})
{
    // The four corners go round the quad in order, so the two triangles share the diagonal from
    // corner 0 to corner 2. The texture coordinates run from -1 to 1 and don't follow the centre,
    // so a shifted quad shows the same piece of texture.
    QUADRON::StaticBatchData data;
    for (const auto& [x, z] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}})
    {
        QUADRON::StaticBatchVertex vertex;
        vertex.position[0] = centreX + x;
        vertex.position[1] = y;
        vertex.position[2] = centreZ + z;
        vertex.uv[0] = x;
        vertex.uv[1] = z;
        // Normal bytes are centred on 128, so (128, 255, 128) points straight up. The fourth byte
        // isn't part of the direction: it carries the material index that picks the layer or atlas
        // cell.
        vertex.normal[0] = 128;
        vertex.normal[1] = 255;
        vertex.normal[2] = 128;
        vertex.normal[3] = material;
        std::copy(colour.begin(), colour.end(), vertex.colour);
        data.vertices.push_back(vertex);
    }
    data.indices = {0, 1, 2, 0, 2, 3};
    // The box has no height, as the quad is flat. It must follow the centre and y, since culling
    // goes by the bounds and not by the vertices; a caller that moves the vertices has to replace
    // it too.
    data.bounds = Box(Vector3(centreX - 1.0f, y, centreZ - 1.0f), Vector3(centreX + 1.0f, y, centreZ + 1.0f));
    return data;
}

// Joins the sources that GL holds for the program's two shaders, so a test can look for the macros
// they were given. It needs a current context and shaders that already have their GL objects.
std::string shaderSources(ShaderProgram& program)
{
    std::string text;
    for (std::uint32_t slot = 0; slot < 2; ++slot)
    {
        const auto* shader = static_cast<const GLES2Shader*>(program.getShader(slot));
        GLint length = 0;
        glGetShaderiv(shader->getGLHandle(), GL_SHADER_SOURCE_LENGTH, &length);
        // GL counts the closing null in the length, so the text keeps one after each shader;
        // searching a std::string isn't stopped by it. A length of 0 still gives a buffer of one
        // byte.
        std::string source(static_cast<std::size_t>(std::max(length, 1)), '\0');
        glGetShaderSource(shader->getGLHandle(), length, nullptr, source.data());
        text += source;
    }
    return text;
}

// SetUp prepares the engine and a camera but no renderer. A test loads its config if it needs one,
// calls batches to make the renderer, and then adds its batches with addBatch, which relies on
// m_pBatches being set.
class StaticBatchRendererTest : public MediaShaderTest
{
protected:
    void SetUp() override
    {
        // The root is made before the base fixture's SetUp and destroyed after its TearDown, so it
        // is there for as long as the graphics context is.
        m_pRoot = Singleton<Root>::create();
        MediaShaderTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        ImageCodec::registerCodecs();
        m_pScene = Singleton<SceneManager>::create();
        m_pScene->initRenderQueueGroup();
        // Ten units up and looking straight down: quads near y = 0 are in view, and anything above
        // y = 10 is behind the camera.
        m_camera.setPosition(Vector3(0.0f, 10.0f, 0.01f));
        m_camera.setDirection(Vector3(0.0f, -1.0f, 0.0f));
        m_camera.update();
    }

    // The batches go before the array they sample and before the context closes. The config is
    // loaded afresh last, because tests replace it and it outlives the fixture.
    void TearDown() override
    {
        m_pBatches.reset();
        TextureManager::giveBack(m_pArray);
        Material::clearCurrent();
        if (m_pScene != nullptr)
            m_pScene->shutdown();
        Singleton<SceneManager>::destroy();
        ImageCodec::unregisterCodecs();
        MediaShaderTest::TearDown();
        Singleton<Root>::destroy();
        WorldConfig::ReLoad();
    }

    // With the part texture array the client scene hands over.
    StaticBatchRenderer& batches(std::int32_t quality, bool editor, bool withArray = true)
    {
        // Replaces the renderer of an earlier call. References to the old one, and pointers to its
        // renders, programs or materials that nothing else holds, must not be used afterwards.
        m_pBatches = std::make_unique<StaticBatchRenderer>(quality, editor);
        // The array is made on the first call that wants it and shared by the later renderers of
        // the same test. It is handed over on the low path too, where it doesn't change the path.
        if (withArray && m_pArray == nullptr)
            m_pArray = QUADRON::PartMaterialMapping::createTextureArray(QUADRON::PartMaterialMapping::buildBuiltIn(), 3);
        if (withArray)
            m_pBatches->setPartTextureArray(m_pArray);
        return *m_pBatches;
    }

    // The renderer owns the render and the pointer is only borrowed, so it lasts until batches is
    // called again or the fixture ends. Empty data is accepted and gives a render without a
    // renderable.
    StaticBatchRender* addBatch(std::int32_t id, const QUADRON::StaticBatchData& data)
    {
        StaticBatchRender* render = m_pBatches->addRender(std::make_unique<StaticBatchRender>(id, data, m_pBatches.get()));
        m_pBatches->addToOctree(render, data.bounds);
        return render;
    }

    Root* m_pRoot = nullptr;
    SceneManager* m_pScene = nullptr;
    Camera m_camera{Camera::Perspective, false};
    std::unique_ptr<StaticBatchRenderer> m_pBatches;
    // Owned by the fixture rather than by a renderer, since it outlives several of them in one
    // test; given back in TearDown.
    Texture* m_pArray = nullptr;
};

TEST_F(StaticBatchRendererTest, ChoosesTheProgramsByQualityAndLightingAndGivesTheSharedSetsInOrder)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    StaticBatchRenderer& low = batches(2, true);
    ASSERT_NE(low.getShaderProgram(), nullptr);
    EXPECT_EQ(std::string(low.getShaderProgram()->getName().c_str()), "StaticBatchLowEs2");
    ASSERT_NE(low.getShadowProgram(), nullptr);
    EXPECT_EQ(std::string(low.getShadowProgram()->getName().c_str()), "StaticBatchShadow");
    // The order counts as well as the names: the vectors are compared element by element.
    const std::vector<std::string> lowSet = {"matModel",         "matViewProj",      "fogParam",
                                             "uViewPosition",    "uLightDirection",  "uLightStrength",
                                             "uAmbientStrength", "uAmbientFactor",   "uMaterialLayer",
                                             "uMaterialLayerScale", "uInvTextureSize"};
    EXPECT_EQ(paramNames(*low.getShaderProgram()->getSharedMaterial()), lowSet);
    // This belongs to the low renderer's program, so it is read before the next call of batches
    // replaces that renderer.
    const Material& shared = *low.getShaderProgram()->getSharedMaterial();
    EXPECT_EQ(*static_cast<const Matrix4*>(shared.findShaderParamValue("matModel")), Matrix4());

    // This config stays in force for the rest of the test, so the low paths further down come from
    // the quality or the absent array and not from the config.
    ASSERT_TRUE(WorldConfig::Load(R"({"glesVersion": 3, "enableNewLighting": true})"));
    StaticBatchRenderer& high = batches(2, false);
    EXPECT_TRUE(high.isHighPath());
    EXPECT_EQ(std::string(high.getShaderProgram()->getName().c_str()), "StaticBatchHighEs3");
    const std::vector<std::string> highSet = paramNames(*high.getShaderProgram()->getSharedMaterial());
    // Guards the reach back from the end below, which needs at least three names.
    ASSERT_GE(highSet.size(), 3u);
    EXPECT_EQ(highSet.front(), "matViewProj") << "no identity model matrix outside the editor";
    EXPECT_EQ(std::vector<std::string>(highSet.end() - 3, highSet.end()),
              (std::vector<std::string>{"useShadow", "uMaterialLayerTexture", "texSampler_depthmap"}));
    EXPECT_EQ(std::count(highSet.begin(), highSet.end(), "areaLights[0].viewMatrix"), 1);

    EXPECT_EQ(high.getPartTextureArray(), m_pArray);

    StaticBatchRenderer& lowest = batches(0, false);
    EXPECT_FALSE(lowest.isHighPath()) << "quality 0 stays on the low path";
    // Without the array the high path would sample black layers: the low path is drawn until
    // one is given.
    StaticBatchRenderer& unarrayed = batches(2, false, false);
    EXPECT_FALSE(unarrayed.isHighPath());
    EXPECT_EQ(std::string(unarrayed.getShaderProgram()->getName().c_str()), "StaticBatchLowEs2");
    // Added while the renderer is still on the low path, so this batch gets its first material
    // there. Setting the array then switches the path and builds a second one, which makes the
    // count 2.
    unarrayed.addRender(std::make_unique<StaticBatchRender>(1, quadBatch(0.0f, 0), &unarrayed));
    unarrayed.setPartTextureArray(m_pArray);
    EXPECT_TRUE(unarrayed.isHighPath());
    EXPECT_EQ(std::string(unarrayed.getShaderProgram()->getName().c_str()), "StaticBatchHighEs3");
    EXPECT_EQ(unarrayed.getMaterialBuildCount(), 2u) << "the batch drawn so far gets a material of the high path";
}

// The material stores the addresses of the render's matrix and the renderer's offsets, not copies.
// That is why the checks compare pointers, why a new placement shows without a rebuild, and why
// the render and the renderer must live as long as the material is drawn.
TEST_F(StaticBatchRendererTest, TheBatchMaterialReadsTheModelMatrixAndTheAtlasCellsByPointer)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    batches(1, true);
    QUADRON::StaticBatchData data = quadBatch(0.0f, 3);
    StaticBatchRender* render = addBatch(1, data);
    ASSERT_NE(render->getRenderable(), nullptr);
    Material* material = render->getRenderable()->getMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(std::string(material->getName().c_str()), "PartStaticBatch");
    EXPECT_EQ(render->getRenderable()->kind, 3);
    EXPECT_EQ(paramNames(*material), (std::vector<std::string>{"uMaterialLayerTexture", "texSampler_depthmap",
                                                               "uMaterialLayer", "uMaterilaLayerScale", "matModel"}));
    EXPECT_EQ(material->findShaderParamValue("matModel"), static_cast<const void*>(render->getModelMatrix().m));
    EXPECT_EQ(material->findShaderParamValue("uMaterialLayer"),
              static_cast<const void*>(m_pBatches->getLayerOffsets().data()));
    // The low path loads the part atlas and fills the cells; 0 and 19 share one.
    ASSERT_NE(m_pBatches->getAtlas(), nullptr);
    EXPECT_EQ(material->getTexture(0), m_pBatches->getAtlas());
    const auto& offsets = m_pBatches->getLayerOffsets();
    // These are the cells of the atlas test, now read from the renderer's own array: index 20 is
    // one cell of 0.125 along u, in the first row.
    EXPECT_EQ(offsets[0], Vector2(0.5f, 0.5f));
    EXPECT_EQ(offsets[19], offsets[0]);
    EXPECT_EQ(offsets[7], Vector2(0.0f, 0.0f));
    EXPECT_EQ(offsets[20], Vector2(0.125f, 0.0f));
    const auto* scale = static_cast<const float*>(material->findShaderParamValue("uMaterilaLayerScale"));
    // The scale is the size of one cell, 1/8 of the atlas across and 1/4 along v.
    EXPECT_EQ(scale[0], 0.125f);
    EXPECT_EQ(scale[1], 0.25f);

    // A changed placement reaches the material through its pointer: the material stays.
    const float moved[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 4, 5, 6};
    // The first nine floats are the axes, here the identity, and the last three the position. The
    // position (4, 5, 6) comes back in elements 12 to 14 of the 4 x 4 matrix, behind three columns
    // of four.
    render->setTransform(moved);
    EXPECT_EQ(render->getRenderable()->getMaterial(), material);
    const auto* model = static_cast<const float*>(material->findShaderParamValue("matModel"));
    EXPECT_EQ(model[12], 4.0f);
    EXPECT_EQ(model[13], 5.0f);
    EXPECT_EQ(model[14], 6.0f);
}

TEST_F(StaticBatchRendererTest, BothSamplersAreSetFieldByFieldOnEachPath)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    for (const bool high : {false, true})
    {
        SCOPED_TRACE(high ? "high" : "low");
        // Loaded before the renderer is made in each pass, so that the second pass doesn't keep
        // the low path of the first.
        WorldConfig::Load(high ? R"({"glesVersion": 3, "enableNewLighting": true})"
                               : R"({"glesVersion": 2, "enableNewLighting": false})");
        batches(1, false);
        // A material can be made without a batch. Only its samplers and blend state are read here,
        // so the temporary matrix isn't needed after the call.
        Ref<Material> material = m_pBatches->createBatchMaterial(Matrix4());
        // Slot 0 samples the material layers and slot 1 the shadow depth map, in the order in
        // which the batch material names its textures.
        const SamplerState::SamplerDesc layer = material->getSamplerState(0)->getDesc();
        EXPECT_EQ(layer.minFilter, SamplerState::FO_LINEAR);
        EXPECT_EQ(layer.magFilter, SamplerState::FO_POINT);
        // The mip filter and the largest level are the two fields that differ between the paths;
        // the rest of this sampler is the same on both.
        EXPECT_EQ(layer.mipFilter, high ? SamplerState::FO_POINT : SamplerState::FO_NONE);
        EXPECT_EQ(layer.addrUMode, SamplerState::AM_WRAP);
        EXPECT_EQ(layer.addrVMode, SamplerState::AM_WRAP);
        EXPECT_EQ(layer.addrWMode, SamplerState::AM_WRAP);
        EXPECT_EQ(layer.maxAnisotropy, 16);
        EXPECT_EQ(layer.cmpFunc, SamplerState::CF_NEVER);
        EXPECT_EQ(layer.borderColor, Color(0.0f, 0.0f, 0.0f, 1.0f));
        EXPECT_EQ(layer.minLOD, -1000);
        EXPECT_EQ(layer.maxLOD, high ? 1000 : 7);
        EXPECT_EQ(layer.mipLODBias, 0.0f);
        const SamplerState::SamplerDesc depth = material->getSamplerState(1)->getDesc();
        EXPECT_EQ(depth.minFilter, SamplerState::FO_LINEAR);
        EXPECT_EQ(depth.magFilter, SamplerState::FO_LINEAR);
        EXPECT_EQ(depth.mipFilter, SamplerState::FO_NONE);
        // With the white border below, a lookup outside the shadow map in u or v reads 1, the
        // farthest depth, instead of repeating the map's edge or its other side.
        EXPECT_EQ(depth.addrUMode, SamplerState::AM_BORDER);
        EXPECT_EQ(depth.addrVMode, SamplerState::AM_BORDER);
        EXPECT_EQ(depth.addrWMode, SamplerState::AM_WRAP);
        EXPECT_EQ(depth.maxAnisotropy, 16);
        EXPECT_EQ(depth.cmpFunc, SamplerState::CF_NEVER);
        EXPECT_EQ(depth.borderColor, Color(1.0f, 1.0f, 1.0f, 1.0f));
        EXPECT_EQ(depth.minLOD, -1000);
        EXPECT_EQ(depth.maxLOD, 1000);
        EXPECT_EQ(depth.mipLODBias, 0.0f);
        BlendState* blend = material->getBlendState();
        ASSERT_NE(blend, nullptr);
        EXPECT_FALSE(blend->getDesc().blendEnable);
        EXPECT_EQ(blend->getDesc().colorWriteMask, 15);
    }
}

TEST_F(StaticBatchRendererTest, EverySetQualityGivesEveryDrawnBatchANewMaterialAndSkipsEmptyOnes)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    batches(1, false);
    StaticBatchRender* drawn = addBatch(1, quadBatch(0.0f, 0));
    // A batch without vertices is still counted as a render but gets no renderable, and so no
    // material either.
    StaticBatchRender* empty = addBatch(2, QUADRON::StaticBatchData());
    EXPECT_EQ(m_pBatches->getRenderCount(), 2u);
    EXPECT_EQ(empty->getRenderable(), nullptr);
    const std::uint32_t before = m_pBatches->getMaterialBuildCount();
    Material* first = drawn->getRenderable()->getMaterial();
    // The extra reference keeps the first material alive through the rebuilds. Without it a new
    // material could be given the same address, and comparing the pointers would prove nothing.
    first->addRef();
    m_pBatches->setQuality(1);
    Material* second = drawn->getRenderable()->getMaterial();
    m_pBatches->setQuality(1);
    // One drawn batch times two calls gives 2; the empty batch adds nothing, or the count would be
    // 4.
    EXPECT_EQ(m_pBatches->getMaterialBuildCount(), before + 2) << "the same level twice rebuilds twice";
    EXPECT_NE(second, first);
    EXPECT_NE(drawn->getRenderable()->getMaterial(), first);
    first->release();
}

TEST_F(StaticBatchRendererTest, TheScenePassQueuesTheVisibleBatchesIntoSceneStatic)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    batches(1, false);
    StaticBatchRender* seen = addBatch(1, quadBatch(0.0f, 0));
    QUADRON::StaticBatchData behind = quadBatch(0.0f, 0);
    // At y = 20 the quad is behind the camera, which sits at y = 10 and looks down. The bounds are
    // raised with the vertices, because they decide whether the batch is visible.
    for (QUADRON::StaticBatchVertex& vertex : behind.vertices)
        vertex.position[1] = 20.0f;
    behind.bounds = Box(Vector3(-1.0f, 20.0f, -1.0f), Vector3(1.0f, 20.0f, 1.0f));
    addBatch(2, behind);
    addBatch(3, QUADRON::StaticBatchData());
    RenderQueue* queue = m_pScene->getRenderQueue("Scene_Static");
    ASSERT_NE(queue, nullptr);
    m_pBatches->render(m_camera);
    // Of the three batches only the first is queued: the second is out of view and the empty one
    // has no renderable to queue.
    EXPECT_EQ(queue->getRenderables(), std::vector<Renderable*>{seen->getRenderable()});
}

TEST_F(StaticBatchRendererTest, TheShadowTypesSetTheirMacrosOnTheBatchProgram)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    batches(1, true);
    struct Case
    {
        std::int32_t type;
        const char* macro;
    };
    const char* all[] = {"USE_SHADOW_PCF", "USE_SHADOW_PCF_POISSON", "USE_SHADOW_CSM"};
    // The cases run on one renderer in this order, so type 0 after type 3 also shows that the
    // macro of the type before is taken away. Type 7, which has no macro, behaves like 0.
    for (const Case& c : {Case{1, "USE_SHADOW_PCF"}, Case{2, "USE_SHADOW_PCF_POISSON"}, Case{3, "USE_SHADOW_CSM"},
                          Case{0, nullptr}, Case{7, nullptr}})
    {
        SCOPED_TRACE(c.type);
        m_pBatches->onShadowTypeChanged(c.type);
        // Fetched again after each change rather than kept from the case before, and bound before
        // its sources are read.
        ShaderProgram* program = m_pBatches->getShaderProgram();
        ASSERT_TRUE(program->bind());
        const std::string sources = shaderSources(*program);
        EXPECT_NE(sources.find("#define QUADRON_EDITOR"), std::string::npos);
        for (const char* macro : all)
        {
            const bool set = c.macro != nullptr && std::string(c.macro) == macro;
            // The name must be followed by a line end or a space, because USE_SHADOW_PCF is the
            // beginning of USE_SHADOW_PCF_POISSON. A plain search would find both macros for type
            // 2.
            EXPECT_EQ(sources.find(std::string("#define ") + macro + "\n") != std::string::npos ||
                          sources.find(std::string("#define ") + macro + " ") != std::string::npos,
                      set)
                << macro;
        }
    }
}

TEST_F(StaticBatchRendererTest, TheEditorsShadowPassDrawsWithTheIdentityModelMatrix)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    batches(1, true);
    QUADRON::StaticBatchData data = quadBatch(0.0f, 0);
    // Element 9 is the x of the position, so the batch itself is placed 3 units along x. Finding
    // the identity in the program afterwards shows that the shadow pass didn't take the batch's
    // placement.
    data.transform[9] = 3.0f;
    addBatch(1, data);
    m_pBatches->renderShadow(m_camera);
    ShaderProgram* shadow = m_pBatches->getShadowProgram();
    ASSERT_NE(shadow, nullptr);
    const GLuint handle = static_cast<GLES2ShaderProgram*>(shadow)->getGLHandle();
    // Starts as zeros, so a uniform that can't be read leaves a matrix that isn't the identity and
    // the check fails. Uniform values stay in the program after the draw, which is why they can be
    // read here.
    float model[16] = {};
    glGetUniformfv(handle, glGetUniformLocation(handle, "matModel"), model);
    EXPECT_TRUE(std::equal(std::begin(model), std::end(model), Matrix4().m));
    float viewProjection[16] = {};
    glGetUniformfv(handle, glGetUniformLocation(handle, "matViewProj"), viewProjection);
    EXPECT_TRUE(std::equal(std::begin(viewProjection), std::end(viewProjection),
                           m_camera.getViewProjectionMatrix().m));
}

// Two parts, red and grass (layer 3), drawn from "Scene_Static" into a frame seen from above at
// an angle: each shows its colour at its face centre, projected with glm; a move of the batch
// reaches the picture through its model matrix without a new material.
class StaticBatchFrameTest : public StaticBatchRendererTest
{
protected:
    static constexpr std::int32_t kSide = 96;
    static constexpr float kFov = 0.9f;
    const glm::vec3 kEye{0.0f, 7.0f, 6.0f};
    const glm::vec3 kTarget{0.0f, 0.0f, 0.0f};

    void SetUp() override
    {
        StaticBatchRendererTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        m_pMain = std::make_unique<CameraMain>(Camera::Perspective, false);
        // The same eye, target, field of view and far distance are given to projectedPixel in
        // pixelAt; the two must stay alike for the samples to hit the quads.
        TestSupport::aimMainCamera(*m_pMain, Vector3(kEye.x, kEye.y, kEye.z), Vector3(kTarget.x, kTarget.y, kTarget.z),
                                   kFov, 100.0f, kSide);
        m_pFrame = std::make_unique<TestSupport::OffscreenFrame>(kSide);
    }

    // The frame and camera go first, while the context that the base closes is still open.
    void TearDown() override
    {
        m_pFrame.reset();
        m_pMain.reset();
        StaticBatchRendererTest::TearDown();
    }

    // Queues the visible batches, then draws them into the frame. The queue is emptied on both
    // sides of the pass, so a second call in the same test draws each batch once.
    std::vector<std::uint8_t> drawFrame()
    {
        RenderQueue* queue = m_pScene->getRenderQueue("Scene_Static");
        queue->clearRenderables();
        m_pBatches->render(*m_pMain);
        m_pFrame->begin(0.1f, 0.1f, 0.4f, 1.0f);
        m_pRenderer->restoreDefaultStates();
        m_pFrame->bind();
        for (Renderable* renderable : queue->getRenderables())
            renderable->render(*m_pRenderer);
        queue->clearRenderables();
        return m_pFrame->read();
    }

    // The result points into the caller's pixels, so the frame has to be kept in a variable for as
    // long as it is read; a temporary would leave it dangling. The point must project inside the
    // frame.
    const std::uint8_t* pixelAt(const std::vector<std::uint8_t>& rgba, const glm::vec3& point) const
    {
        const glm::ivec2 at = TestSupport::projectedPixel(kEye, kTarget, kFov, 100.0f, kSide, point);
        return &rgba[(std::size_t(at.y) * kSide + std::size_t(at.x)) * 4];
    }

    // Both tests compare channels instead of exact values, as lighting and texture change the
    // shade. Red (120, 40, 50) passes, since 40 and 50 are below 60. The background (26, 26, 102)
    // fails here for its red and fails isGreen for its green.
    static bool isRed(const std::uint8_t* p) { return p[0] > 90 && p[1] < p[0] / 2 && p[2] < p[0] / 2; }
    static bool isGreen(const std::uint8_t* p) { return p[1] > 50 && p[1] > p[0] && p[1] > p[2]; }

    std::unique_ptr<CameraMain> m_pMain;
    std::unique_ptr<TestSupport::OffscreenFrame> m_pFrame;
};

TEST_F(StaticBatchFrameTest, TwoPartsShowTheirColoursOnTheLowPathAndAMoveNeedsNoRebuild)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    batches(1, true);
    StaticBatchRender* red = addBatch(1, quadBatch(0.0f, 0, -1.5f, 0.0f, {230, 30, 30, 255}));
    // This quad is white, so a green pixel has to come from the texture of layer 3. The quads
    // cover x from -2.5 to -0.5 and from 0.5 to 2.5 and don't overlap.
    addBatch(2, quadBatch(0.0f, 3, 1.5f, 0.0f));
    const std::vector<std::uint8_t> frame = drawFrame();
    const std::uint8_t* redCentre = pixelAt(frame, glm::vec3(-1.5f, 0.0f, 0.0f));
    const std::uint8_t* grassCentre = pixelAt(frame, glm::vec3(1.5f, 0.0f, 0.0f));
    EXPECT_TRUE(isRed(redCentre)) << int(redCentre[0]) << " " << int(redCentre[1]) << " " << int(redCentre[2]);
    EXPECT_TRUE(isGreen(grassCentre)) << int(grassCentre[0]) << " " << int(grassCentre[1]) << " "
                                      << int(grassCentre[2]);

    // Taken after the first frame, so that only what the move and the second frame build would
    // show.
    const std::uint32_t builds = m_pBatches->getMaterialBuildCount();
    // Moves the red quad by -2.5 along z. It covered z from -1 to 1 and now covers -3.5 to -1.5,
    // so its old centre is bare and must no longer be red.
    const float moved[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, -2.5f};
    red->setTransform(moved);
    const std::vector<std::uint8_t> after = drawFrame();
    EXPECT_EQ(m_pBatches->getMaterialBuildCount(), builds) << "a move rebuilds nothing";
    EXPECT_TRUE(isRed(pixelAt(after, glm::vec3(-1.5f, 0.0f, -2.5f))));
    EXPECT_FALSE(isRed(pixelAt(after, glm::vec3(-1.5f, 0.0f, 0.0f))));
    EXPECT_TRUE(isGreen(pixelAt(after, glm::vec3(1.5f, 0.0f, 0.0f))));
}

TEST_F(StaticBatchFrameTest, ARedPartIsDrawnOnTheHighPath)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    ASSERT_TRUE(WorldConfig::Load(R"({"glesVersion": 3, "enableNewLighting": true})"));
    batches(1, false);
    // Checked first, because a fall back to the low path would also draw the quad and the pixel
    // check below couldn't tell the difference.
    ASSERT_TRUE(m_pBatches->isHighPath());
    addBatch(1, quadBatch(0.0f, 0, -1.5f, 0.0f, {230, 30, 30, 255}));
    const std::vector<std::uint8_t> frame = drawFrame();
    const std::uint8_t* centre = pixelAt(frame, glm::vec3(-1.5f, 0.0f, 0.0f));
    // Under the full lighting's default black sun: drawn, dark (the golden test lights its parts).
    EXPECT_NE(std::vector<std::uint8_t>(centre, centre + 3), std::vector<std::uint8_t>({26, 26, 102}))
        << "drawn over the background";
}
}
}
