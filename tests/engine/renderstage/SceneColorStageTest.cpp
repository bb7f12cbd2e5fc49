#include "tests/engine/renderstage/RenderStageTestSupport.h"

#include "engine/effect/EffectSystemManager.h"
#include "engine/gles2/GLES2Dispatch.h"
#include "engine/renderstage/DeferredSceneColorRenderStage.h"
#include "engine/renderstage/LDRSceneColorRenderStage.h"
#include "engine/scene/Camera.h"

#include <cstring>

namespace ZEPH
{
namespace
{
using SceneColorStageTest = RenderStageFrameTest;

// The view the deferred model lights with: the eye at the origin looking down -z through the given
// projection (so the view-projection is the projection), current while it lives, whatever cameras
// earlier tests of the process left.
class ModelViewCamera : public Camera
{
public:
    explicit ModelViewCamera(const Matrix4& projection = Matrix4::IDENTITY)
        : Camera(Camera::Perspective, false), m_pPrevious(Camera::getActiveCamera())
    {
        setDirection(Vector3(0.0f, 0.0f, -1.0f));
        setUp(Vector3(0.0f, 1.0f, 0.0f));
        setActive();
        m_projectionMatrix = projection;
        setPosition(Vector3(0.0f, 0.0f, 0.0f));
        update();
    }
    ~ModelViewCamera() override { m_pPrevious->setActive(); }
    ModelViewCamera(const ModelViewCamera&) = delete;
    ModelViewCamera& operator=(const ModelViewCamera&) = delete;

private:
    Camera* m_pPrevious;
};

// The ambient and directional light of the deferred model.
void setModelLights(SceneManager& scene)
{
    const float equator[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    const float sky[4] = {0.4f, 0.4f, 0.6f, 1.0f};
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    scene.setAmbientEquatorColor(equator);
    scene.setAmbientSkyColor(sky);
    scene.setAmbientLightIntensity(1.0f);
    scene.setDirLightDir(0.0f, -1.0f, 0.0f);
    scene.setDirLightColor(white);
    scene.setDirLightIntensity(0.8f);
}

TEST_F(SceneColorStageTest, AForwardFrameOfTwoQuadsReachesTheBackBufferUnchanged)
{
    RenderStageManager& stages = makeStages();
    quad("Scene", colourMaterial(Color(1.0f, 0.0f, 0.0f, 1.0f)), -1.0f, -1.0f, 0.0f, 0.0f)->addToRenderQueue();
    quad("Scene", colourMaterial(Color(0.0f, 1.0f, 0.0f, 1.0f)), 0.0f, 0.0f, 1.0f, 1.0f)->addToRenderQueue();
    stages.render();
    EXPECT_TRUE(backBufferIs("forward"));
}

TEST_F(SceneColorStageTest, TheCloudTargetFollowsTheSwitchAndTheQualityLevel)
{
    RenderStageManager& stages = makeStages();
    int clouds = 0;
    stages.hooks().renderVolumetricCloud = [&] { ++clouds; };
    const auto& forward = static_cast<const LDRSceneColorRenderStage&>(*stages.getRenderStageByID(2));
    struct Step
    {
        bool on;
        std::int32_t quality;
        bool made;
    };
    // The switch alone draws nothing at quality 0.
    const Step steps[] = {{true, 0, false}, {true, 1, true}, {false, 1, false}, {true, 2, true}, {true, 0, false}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(testing::Message() << step.on << " " << step.quality);
        switches().enableVolumetricCloud = step.on;
        m_pRoot->getRenderSettings().setCurQualityLevel(step.quality);
        const int before = clouds;
        stages.render();
        EXPECT_EQ(forward.frame().isCloudTargetMade(), step.made);
        EXPECT_EQ(clouds - before, step.made ? 1 : 0);
        // A destroyed target lives until the next frame's stages start.
        stages.render();
        EXPECT_EQ(targets().findRenderTarget(RTI_VolumetricCloud) != nullptr, step.made);
    }
}

TEST_F(SceneColorStageTest, DistortionCopiesTheSceneOnlyWithAnEffectWhileTheListsAreAlwaysPrepared)
{
    Singleton<EffectSystemManager>::create();
    EffectSystemManager::Instance()->setEnableDistortion(true);
    RenderStageManager& stages = makeStages();
    std::vector<std::string> calls;
    bool present = false;
    stages.hooks().hasDistortionEffect = [&] { return present; };
    stages.hooks().renderDistortion = [&] { calls.push_back("distortion"); };
    stages.hooks().renderDistortionEffects = [&] { calls.push_back("effects"); };
    stages.hooks().prepareRenderLists = [&] { calls.push_back("prepare"); };
    m_pScene->renderHooks().renderQueryObjects = [&](std::int32_t mask) {
        calls.push_back("query " + std::to_string(mask));
    };
    fullScreen("Scene", Color(0.0f, 0.0f, 1.0f, 1.0f));
    targets().beginRenderTarget(RTI_SceneColorMap, true, Color(1.0f, 0.0f, 0.0f, 1.0f), false, 1.0f, false, 0);
    targets().endRenderTarget(RTI_SceneColorMap);

    stages.render();
    // The scene's own pass asks for mask 1 before the translucent queues.
    EXPECT_EQ(calls, (std::vector<std::string>{"query 1", "prepare", "query 4"}));
    targets().beginRenderTarget(RTI_SceneColorMap, false, Color(), false, 1.0f, false, 0);
    EXPECT_TRUE(pixelIs(1, 1, {255, 0, 0, 0})) << "no copy without a distortion effect";

    calls.clear();
    present = true;
    fullScreen("Scene", Color(0.0f, 0.0f, 1.0f, 1.0f));
    stages.render();
    EXPECT_EQ(calls, (std::vector<std::string>{"query 1", "distortion", "effects", "prepare", "query 4"}));
    targets().beginRenderTarget(RTI_SceneColorMap, false, Color(), false, 1.0f, false, 0);
    EXPECT_TRUE(pixelIs(1, 1, {0, 0, 255, 255})) << "the scene copied for the effects";
    m_pScene->renderHooks().renderQueryObjects = nullptr;
    Singleton<EffectSystemManager>::destroy();
}

// The G-buffer of a test program (normal and roughness, albedo and metalness, depth 0.5) lit by
// one directional light and the ambient light, against the model.
TEST_F(SceneColorStageTest, TheDeferredStageLightsTheGBufferAsTheModelDoes)
{
    const ModelViewCamera camera;
    RenderStageManager& stages = makeStages();
    SceneManager::LightBlock& lights = m_pScene->lights();
    setModelLights(*m_pScene);
    Material* fill = gBufferFill("GBufferFill", "vec4(128.0 / 255.0, 1.0, 128.0 / 255.0, 128.0 / 255.0)",
                                 "vec4(204.0 / 255.0, 153.0 / 255.0, 102.0 / 255.0, 0.0)");
    ASSERT_NE(fill, nullptr);
    quad("Scene", fill, -1.0f, -1.0f, 1.0f, 1.0f)->addToRenderQueue();

    stages.setDeferredRendering(true);
    stages.render();
    ASSERT_NE(targets().findRenderTarget(RTI_GBuffer), nullptr);
    ASSERT_EQ(Camera::getSharedViewPosition(), Vector3(0.0f, 0.0f, 0.0f));
    ASSERT_EQ(std::memcmp(Camera::getSharedViewProjection().m, Matrix4::IDENTITY.m, sizeof(Matrix4::IDENTITY.m)), 0);
    for (const SceneManager::PointLight& light : lights.activePointLights)
        EXPECT_EQ(light.color[0] + light.color[1] + light.color[2], 0.0f) << "the model has no point light";
    EXPECT_TRUE(backBufferIs("deferred", 3));
}

// A wall far down a perspective view, where its stored depth lies near 1, lit by a point light one
// unit in front of its centre: the light falls off with the square of its distance, so the wall
// must be rebuilt from its depth at its true place for the lit spot to match the model.
TEST_F(SceneColorStageTest, TheDeferredStageLightsAFarWallWhereItsDepthPutsIt)
{
    const float nearClip = 0.1f;
    const float farClip = 1000.0f;
    const float wall = 60.0f;
    const float depthScale = -(farClip + nearClip) / (farClip - nearClip);
    const float depthOffset = -2.0f * farClip * nearClip / (farClip - nearClip);
    // Row vectors: clip = view position times the matrix, w = -z.
    const ModelViewCamera camera(Matrix4(15.0f, 0.0f, 0.0f, 0.0f, 0.0f, 20.0f, 0.0f, 0.0f, 0.0f, 0.0f, depthScale,
                                         -1.0f, 0.0f, 0.0f, depthOffset, 0.0f));
    RenderStageManager& stages = makeStages();
    setModelLights(*m_pScene);
    // The model has no fog, which would start 10 units out.
    m_pScene->setFogParam(10.0f, 128.0f, 0.0f, 0.0f);
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    m_pScene->setVirtualPointLight(1, Vector3(0.0f, 0.0f, 1.0f - wall), nullptr, white, nullptr, 0.0f, 0.0f, 1.0f);
    m_pScene->setOpenVirtualPointLightIds({1});
    Material* fill = gBufferFill("GBufferFillFar", "vec4(128.0 / 255.0, 128.0 / 255.0, 1.0, 128.0 / 255.0)",
                                 "vec4(204.0 / 255.0, 153.0 / 255.0, 102.0 / 255.0, 0.0)");
    ASSERT_NE(fill, nullptr);
    quad("Scene", fill, -1.0f, -1.0f, 1.0f, 1.0f, (depthScale * -wall + depthOffset) / wall)->addToRenderQueue();

    stages.setDeferredRendering(true);
    stages.render();
    EXPECT_TRUE(backBufferIs("deferred_far", 3));
}

// A G-buffer that cannot be made (here: every GL call switched off, so its frame buffer is not
// complete) leaves the frame's scene undrawn, and the next frame makes it and draws.
TEST_F(SceneColorStageTest, AFailedGBufferLeavesTheFrameUndrawnAndIsTriedAgainNextFrame)
{
    RenderStageManager& stages = makeStages();
    stages.setDeferredRendering(true);
    const auto& deferred = static_cast<const DeferredSceneColorRenderStage&>(*stages.getRenderStageByID(3));
    const RenderQueue& scene = *m_pScene->getRenderQueue("Scene");
    fullScreen("Scene", Color(0.0f, 1.0f, 0.0f, 1.0f));
    GLES2Dispatch::setGLOff(true);
    stages.render();
    GLES2Dispatch::setGLOff(false);
    EXPECT_FALSE(deferred.isDeferredTargetsMade());
    EXPECT_EQ(targets().findRenderTarget(RTI_GBuffer), nullptr);
    EXPECT_EQ(scene.getRenderables().size(), 1u) << "the scene was not drawn";

    stages.render();
    EXPECT_TRUE(deferred.isDeferredTargetsMade());
    EXPECT_NE(targets().findRenderTarget(RTI_GBuffer), nullptr);
    EXPECT_TRUE(scene.getRenderables().empty());
}
}
}
