// The static batch renderer over the media programs on headless Mesa: its materials, samplers
// and parameter sets, the quality levels, the scene and shadow passes and the shadow macros.
#include "tests/media/shader/MediaShaderTest.h"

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
#include "engine/scenerender/SceneManager.h"
#include "logic/world/StaticBatchData.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ZEPH
{
namespace
{
using QUADRON::StaticBatchRender;
using QUADRON::StaticBatchRenderer;

// One upward quad of the material index at height y, 2 x 2 around the origin.
QUADRON::StaticBatchData quadBatch(float y, std::uint8_t material)
{
    QUADRON::StaticBatchData data;
    for (const auto& [x, z] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}})
    {
        QUADRON::StaticBatchVertex vertex;
        vertex.position[0] = x;
        vertex.position[1] = y;
        vertex.position[2] = z;
        vertex.uv[0] = x;
        vertex.uv[1] = z;
        vertex.normal[0] = 128;
        vertex.normal[1] = 255;
        vertex.normal[2] = 128;
        vertex.normal[3] = material;
        std::fill(std::begin(vertex.colour), std::end(vertex.colour), std::uint8_t(255));
        data.vertices.push_back(vertex);
    }
    data.indices = {0, 2, 1, 0, 3, 2};
    data.bounds = Box(Vector3(-1.0f, y, -1.0f), Vector3(1.0f, y, 1.0f));
    return data;
}

std::vector<std::string> paramNames(const Material& material)
{
    std::vector<std::string> names;
    for (const auto& param : material.getShaderParams())
        names.emplace_back(param.name.c_str());
    return names;
}

std::string shaderSources(ShaderProgram& program)
{
    std::string text;
    for (std::uint32_t slot = 0; slot < 2; ++slot)
    {
        const auto* shader = static_cast<const GLES2Shader*>(program.getShader(slot));
        GLint length = 0;
        glGetShaderiv(shader->getGLHandle(), GL_SHADER_SOURCE_LENGTH, &length);
        std::string source(static_cast<std::size_t>(std::max(length, 1)), '\0');
        glGetShaderSource(shader->getGLHandle(), length, nullptr, source.data());
        text += source;
    }
    return text;
}

class StaticBatchRendererTest : public MediaShaderTest
{
protected:
    void SetUp() override
    {
        m_pRoot = Singleton<Root>::create();
        MediaShaderTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        ImageCodec::registerCodecs();
        m_pScene = Singleton<SceneManager>::create();
        m_pScene->initRenderQueueGroup();
        m_camera.setPosition(Vector3(0.0f, 10.0f, 0.01f));
        m_camera.setDirection(Vector3(0.0f, -1.0f, 0.0f));
        m_camera.update();
    }

    void TearDown() override
    {
        m_pBatches.reset();
        Material::clearCurrent();
        if (m_pScene != nullptr)
            m_pScene->shutdown();
        Singleton<SceneManager>::destroy();
        ImageCodec::unregisterCodecs();
        MediaShaderTest::TearDown();
        Singleton<Root>::destroy();
        WorldConfig::ReLoad();
    }

    StaticBatchRenderer& batches(std::int32_t quality, bool editor)
    {
        m_pBatches = std::make_unique<StaticBatchRenderer>(quality, editor);
        return *m_pBatches;
    }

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
};

TEST_F(StaticBatchRendererTest, ChoosesTheProgramsByQualityAndLightingAndGivesTheSharedSetsInOrder)
{
    if (m_pRenderer == nullptr)
        GTEST_SKIP();
    StaticBatchRenderer& low = batches(2, true);
    ASSERT_NE(low.getShaderProgram(), nullptr);
    EXPECT_EQ(std::string(low.getShaderProgram()->getName().c_str()), "StaticBatchLowEs2");
    ASSERT_NE(low.getShadowProgram(), nullptr);
    EXPECT_EQ(std::string(low.getShadowProgram()->getName().c_str()), "StaticBatchShadow");
    const std::vector<std::string> lowSet = {"matModel",         "matViewProj",      "fogParam",
                                             "uViewPosition",    "uLightDirection",  "uLightStrength",
                                             "uAmbientStrength", "uAmbientFactor",   "uMaterialLayer",
                                             "uMaterialLayerScale", "uInvTextureSize"};
    EXPECT_EQ(paramNames(*low.getShaderProgram()->getSharedMaterial()), lowSet);
    const Material& shared = *low.getShaderProgram()->getSharedMaterial();
    EXPECT_EQ(*static_cast<const Matrix4*>(shared.findShaderParamValue("matModel")), Matrix4());

    ASSERT_TRUE(WorldConfig::Load(R"({"glesVersion": 3, "enableNewLighting": true})"));
    StaticBatchRenderer& high = batches(2, false);
    EXPECT_TRUE(high.isHighPath());
    EXPECT_EQ(std::string(high.getShaderProgram()->getName().c_str()), "StaticBatchHighEs3");
    const std::vector<std::string> highSet = paramNames(*high.getShaderProgram()->getSharedMaterial());
    ASSERT_GE(highSet.size(), 3u);
    EXPECT_EQ(highSet.front(), "matViewProj") << "no identity model matrix outside the editor";
    EXPECT_EQ(std::vector<std::string>(highSet.end() - 3, highSet.end()),
              (std::vector<std::string>{"useShadow", "uMaterialLayerTexture", "texSampler_depthmap"}));
    EXPECT_EQ(std::count(highSet.begin(), highSet.end(), "areaLights[0].viewMatrix"), 1);

    StaticBatchRenderer& lowest = batches(0, false);
    EXPECT_FALSE(lowest.isHighPath()) << "quality 0 stays on the low path";
}

TEST_F(StaticBatchRendererTest, TheBatchMaterialReadsTheModelMatrixAndTheAtlasCellsByPointer)
{
    if (m_pRenderer == nullptr)
        GTEST_SKIP();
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
    EXPECT_EQ(offsets[0], Vector2(0.5f, 0.5f));
    EXPECT_EQ(offsets[19], offsets[0]);
    EXPECT_EQ(offsets[7], Vector2(0.0f, 0.0f));
    EXPECT_EQ(offsets[20], Vector2(0.125f, 0.0f));
    const auto* scale = static_cast<const float*>(material->findShaderParamValue("uMaterilaLayerScale"));
    EXPECT_EQ(scale[0], 0.125f);
    EXPECT_EQ(scale[1], 0.25f);

    // A changed placement reaches the material through its pointer: the material stays.
    const float moved[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 4, 5, 6};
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
        GTEST_SKIP();
    for (const bool high : {false, true})
    {
        SCOPED_TRACE(high ? "high" : "low");
        WorldConfig::Load(high ? R"({"glesVersion": 3, "enableNewLighting": true})"
                               : R"({"glesVersion": 2, "enableNewLighting": false})");
        batches(1, false);
        Ref<Material> material = m_pBatches->createBatchMaterial(Matrix4());
        const SamplerState::SamplerDesc layer = material->getSamplerState(0)->getDesc();
        EXPECT_EQ(layer.minFilter, SamplerState::FO_LINEAR);
        EXPECT_EQ(layer.magFilter, SamplerState::FO_POINT);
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
        GTEST_SKIP();
    batches(1, false);
    StaticBatchRender* drawn = addBatch(1, quadBatch(0.0f, 0));
    StaticBatchRender* empty = addBatch(2, QUADRON::StaticBatchData());
    EXPECT_EQ(m_pBatches->getRenderCount(), 2u);
    EXPECT_EQ(empty->getRenderable(), nullptr);
    const std::uint32_t before = m_pBatches->getMaterialBuildCount();
    Material* first = drawn->getRenderable()->getMaterial();
    first->addRef();
    m_pBatches->setQuality(1);
    Material* second = drawn->getRenderable()->getMaterial();
    m_pBatches->setQuality(1);
    EXPECT_EQ(m_pBatches->getMaterialBuildCount(), before + 2) << "the same level twice rebuilds twice";
    EXPECT_NE(second, first);
    EXPECT_NE(drawn->getRenderable()->getMaterial(), first);
    first->release();
}

TEST_F(StaticBatchRendererTest, TheScenePassQueuesTheVisibleBatchesIntoSceneStatic)
{
    if (m_pRenderer == nullptr)
        GTEST_SKIP();
    batches(1, false);
    StaticBatchRender* seen = addBatch(1, quadBatch(0.0f, 0));
    QUADRON::StaticBatchData behind = quadBatch(0.0f, 0);
    for (QUADRON::StaticBatchVertex& vertex : behind.vertices)
        vertex.position[1] = 20.0f;
    behind.bounds = Box(Vector3(-1.0f, 20.0f, -1.0f), Vector3(1.0f, 20.0f, 1.0f));
    addBatch(2, behind);
    addBatch(3, QUADRON::StaticBatchData());
    RenderQueue* queue = m_pScene->getRenderQueue("Scene_Static");
    ASSERT_NE(queue, nullptr);
    m_pBatches->render(m_camera);
    EXPECT_EQ(queue->getRenderables(), std::vector<Renderable*>{seen->getRenderable()});
}

TEST_F(StaticBatchRendererTest, TheShadowTypesSetTheirMacrosOnTheBatchProgram)
{
    if (m_pRenderer == nullptr)
        GTEST_SKIP();
    batches(1, true);
    struct Case
    {
        std::int32_t type;
        const char* macro;
    };
    const char* all[] = {"USE_SHADOW_PCF", "USE_SHADOW_PCF_POISSON", "USE_SHADOW_CSM"};
    for (const Case& c : {Case{1, "USE_SHADOW_PCF"}, Case{2, "USE_SHADOW_PCF_POISSON"}, Case{3, "USE_SHADOW_CSM"},
                          Case{0, nullptr}, Case{7, nullptr}})
    {
        SCOPED_TRACE(c.type);
        m_pBatches->onShadowTypeChanged(c.type);
        ShaderProgram* program = m_pBatches->getShaderProgram();
        ASSERT_TRUE(program->bind());
        const std::string sources = shaderSources(*program);
        EXPECT_NE(sources.find("#define QUADRON_EDITOR"), std::string::npos);
        for (const char* macro : all)
        {
            const bool set = c.macro != nullptr && std::string(c.macro) == macro;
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
        GTEST_SKIP();
    batches(1, true);
    QUADRON::StaticBatchData data = quadBatch(0.0f, 0);
    data.transform[9] = 3.0f;
    addBatch(1, data);
    m_pBatches->renderShadow(m_camera);
    ShaderProgram* shadow = m_pBatches->getShadowProgram();
    ASSERT_NE(shadow, nullptr);
    const GLuint handle = static_cast<GLES2ShaderProgram*>(shadow)->getGLHandle();
    float model[16] = {};
    glGetUniformfv(handle, glGetUniformLocation(handle, "matModel"), model);
    EXPECT_TRUE(std::equal(std::begin(model), std::end(model), Matrix4().m));
    float viewProjection[16] = {};
    glGetUniformfv(handle, glGetUniformLocation(handle, "matViewProj"), viewProjection);
    EXPECT_TRUE(std::equal(std::begin(viewProjection), std::end(viewProjection),
                           m_camera.getViewProjectionMatrix().m));
}
}
}
