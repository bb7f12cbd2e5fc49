#include "tests/engine/renderstage/SSAOTestSupport.h"

#include "engine/image/Image.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/ScreenQuad.h"
#include "engine/renderstage/FullScreenPass.h"
#include "engine/renderstage/DeferredSceneColorRenderStage.h"
#include "engine/renderstage/SSAOHelper.h"
#include "engine/scene/Camera.h"

#include <cstring>
#include <map>

namespace ZEPH
{
namespace
{
float floatOfBits(const std::string& hex)
{
    const std::uint32_t bits = static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16));
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// The model's records of one kind, by index.
std::map<int, std::vector<std::string>> modelRecords(const std::string& kind)
{
    std::ifstream file(PELORIN_SSAO_MODEL_CASES);
    std::map<int, std::vector<std::string>> records;
    std::string line;
    while (std::getline(file, line))
    {
        std::istringstream fields(line);
        std::string key;
        int index = 0;
        fields >> key >> index;
        if (key != kind)
            continue;
        std::string value;
        while (fields >> value)
            records[index].push_back(value);
    }
    return records;
}

Vector3 modelVector(const std::vector<std::string>& fields)
{
    return Vector3(floatOfBits(fields[0]), floatOfBits(fields[1]), floatOfBits(fields[2]));
}

bool sameMatrix(const void* value, const Matrix4& expected)
{
    return value != nullptr && std::memcmp(value, expected.m, sizeof(expected.m)) == 0;
}

// The eye of a test frame: the given projection and the identity view, current while it lives.
class FrameCamera : public Camera
{
public:
    explicit FrameCamera(const Matrix4& projection)
        : Camera(Camera::Perspective, false), m_pPrevious(Camera::getActiveCamera())
    {
        setActive();
        update();
        m_projectionMatrix = projection;
        m_viewMatrix = Matrix4::IDENTITY;
    }
    ~FrameCamera() override { m_pPrevious->setActive(); }
    FrameCamera(const FrameCamera&) = delete;
    FrameCamera& operator=(const FrameCamera&) = delete;

private:
    Camera* m_pPrevious;
};

// The golden frame's projection diag(1, 1, -1, 1): view depth grows towards the eye.
const Matrix4 kGoldenProjection(1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f,
                                0.0f, 1.0f);

class SSAOHelperTest : public StageProgramsTest
{
protected:
    void SetUp() override
    {
        StageProgramsTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        loadEnginePrograms({"SSAO", "SSAOBlur"});
    }

    // The blurred occlusion of the "Scene" queue drawn into the G-buffer, shown in the scene
    // colour: its red bytes, rows from the bottom; empty when a step fails.
    std::vector<std::uint8_t> occlusionOfTheScene(ScreenQuad& screen)
    {
        SSAOHelper helper;
        helper.initialize(screen.vertices.get(), screen.indices.get());
        RenderQueue& scene = *m_pScene->getRenderQueue("Scene");
        targets().beginRenderTarget(RTI_GBuffer, true, Color(0.0f, 0.0f, 0.0f, 1.0f), true, 1.0f, false, 0);
        scene.renderQueue(false);
        scene.clearRenderables();
        targets().endRenderTarget(RTI_GBuffer);
        helper.render();

        FullScreenPass show;
        show.build(Material::create("SSAOShow"), "FetchBloomBlock", 1, screen.vertices.get(), screen.indices.get());
        const std::int32_t unit = 0;
        show.material->addShaderParam("texSampler", SPT_TEXTURE, &unit, 1, 0);
        show.material->setTexture(0, targets().findRenderTarget(RTI_SSAOBlur)->getColourTexture(0));
        targets().beginRenderTarget(RTI_LDRSceneColorMap, true, Color(0.0f, 0.0f, 0.0f, 1.0f), false, 1.0f, false, 0);
        const bool shown = show.draw();
        targets().endRenderTarget(RTI_LDRSceneColorMap);
        show.release();
        EXPECT_TRUE(shown);
        const std::unique_ptr<Image> image(targets().findRenderTarget(RTI_LDRSceneColorMap)->readToImage());
        if (!shown || image == nullptr)
            return {};
        std::vector<std::uint8_t> red(std::size_t(Width) * Height);
        for (std::size_t i = 0; i < red.size(); ++i)
            red[i] = image->getData()[i * image->getBytesPerPixel()];
        return red;
    }
};

TEST_F(SSAOHelperTest, KernelAndNoiseAreThoseOfTheTwisterWithItsDefaultSeed)
{
    EXPECT_EQ(modelRecords("first")[0], (std::vector<std::string>{"3499211612", "581869302"}))
        << "the model's twister starts as MT19937 with seed 5489 does";
    EXPECT_EQ(SSAOHelper::kernelScale(0), 0.1f);
    EXPECT_EQ(SSAOHelper::kernelScale(63), 0.1f + 0.9f * (3969.0f / 4096.0f));

    SSAOHelper helper;
    ASSERT_TRUE(helper.initialize(nullptr, nullptr));
    const auto kernel = modelRecords("kernel");
    const auto noise = modelRecords("noise");
    ASSERT_EQ(kernel.size(), SSAOHelper::KernelSize);
    ASSERT_EQ(noise.size(), SSAOHelper::NoiseSize);
    ASSERT_EQ(helper.getKernel().size(), SSAOHelper::KernelSize);
    ASSERT_EQ(helper.getNoise().size(), SSAOHelper::NoiseSize);
    for (std::size_t j = 0; j < SSAOHelper::KernelSize; ++j)
    {
        SCOPED_TRACE(j);
        EXPECT_EQ(helper.getKernel()[j], modelVector(kernel.at(int(j))));
        EXPECT_GE(helper.getKernel()[j].z, 0.0f);
    }
    for (std::size_t i = 0; i < SSAOHelper::NoiseSize; ++i)
    {
        SCOPED_TRACE(i);
        const Vector3& vector = helper.getNoise()[i];
        EXPECT_EQ(vector, modelVector(noise.at(int(i))));
        EXPECT_EQ(vector.z, 0.0f);
        EXPECT_LE(std::fabs(vector.x), 1.0f);
        EXPECT_LE(std::fabs(vector.y), 1.0f);
    }

    const std::vector<Vector3> first = helper.getKernel();
    EXPECT_TRUE(helper.initialize(nullptr, nullptr));
    EXPECT_EQ(helper.getKernel(), first);
    SSAOHelper second;
    second.initialize(nullptr, nullptr);
    EXPECT_EQ(second.getKernel(), first);
    EXPECT_EQ(second.getNoise(), helper.getNoise());
}

TEST_F(SSAOHelperTest, TheMaterialsReadTheHelpersValuesOnTheirUnitsWithDepthOff)
{
    SSAOHelper helper;
    helper.initialize(nullptr, nullptr);
    struct Case
    {
        Material* material;
        const char* program;
        std::vector<const char*> names;
        SamplerState::FilterOption filter;
        std::int32_t units;
    };
    const Case cases[] = {
        {helper.getSSAOMaterial(), "SSAO",
         {"gDepthTexture", "gNormal", "noiseDirection", "ssaoKernel", "projection", "view", "screenSize",
          "inverseProjectionMatrix"},
         SamplerState::FO_LINEAR, 3},
        {helper.getBlurMaterial(), "SSAOBlur", {"ssaoInput", "screenSize"}, SamplerState::FO_POINT, 1},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.program);
        Material& material = *each.material;
        ASSERT_NE(material.getShaderProgram(), nullptr);
        EXPECT_EQ(material.getShaderProgram()->getName(), each.program);
        material.getShaderProgram()->prepare();
        ASSERT_TRUE(material.getShaderProgram()->isLinked());
        ASSERT_EQ(material.getShaderParamCount(), each.names.size());
        for (const char* name : each.names)
            EXPECT_TRUE(material.hasShaderParam(name)) << name;
        EXPECT_FALSE(material.getDepthState()->getDesc().depthEnable);
        EXPECT_FALSE(material.getDepthState()->getDesc().writeDepth);
        for (std::int32_t unit = 0; unit < each.units; ++unit)
        {
            const SamplerState::SamplerDesc& sampler = material.getSamplerState(unit)->getDesc();
            EXPECT_EQ(sampler.minFilter, each.filter);
            EXPECT_EQ(sampler.magFilter, each.filter);
            EXPECT_EQ(sampler.mipFilter, SamplerState::FO_NONE);
            EXPECT_EQ(sampler.addrUMode, SamplerState::AM_CLAMP);
        }
        EXPECT_EQ(material.findShaderParamValue("screenSize"), &helper.getScreenSize());
    }
    EXPECT_EQ(helper.getSSAOMaterial()->getShaderParams()[3].count, 64);
    EXPECT_EQ(helper.getSSAOMaterial()->findShaderParamValue("ssaoKernel"), helper.getKernel().data());
    EXPECT_EQ(helper.getSSAOMaterial()->findShaderParamValue("noiseDirection"), helper.getNoise().data());
}

TEST_F(SSAOHelperTest, TheOcclusionRunsOnlyAboveIntensityZeroAndIsBoundOnUnitFour)
{
    RenderStageManager& stages = makeStages();
    stages.setDeferredRendering(true);
    auto& deferred = static_cast<DeferredSceneColorRenderStage&>(*stages.getRenderStageByID(3));
    for (const float intensity : {0.0f, 0.5f})
    {
        SCOPED_TRACE(intensity);
        m_pScene->sceneSettings().ssaoIntensity = intensity;
        const std::vector<std::uint32_t> begun = begunTargets([&] { deferred.render(); });
        std::vector<std::uint32_t> expected = {RTI_GBuffer, RTI_LDRSceneColorMap};
        if (intensity > 0.0f)
            expected.insert(expected.begin() + 1, {RTI_SSAO, RTI_SSAOBlur});
        EXPECT_EQ(begun, expected);
        const Texture* occlusion = deferred.getLightingMaterial()->getTexture(4);
        if (intensity > 0.0f)
        {
            ASSERT_NE(targets().findRenderTarget(RTI_SSAOBlur), nullptr);
            EXPECT_EQ(occlusion, targets().findRenderTarget(RTI_SSAOBlur)->getColourTexture(0));
        }
        else
        {
            EXPECT_EQ(occlusion, nullptr);
        }
    }
    m_pScene->sceneSettings().ssaoIntensity = 0.0f;
    SSAOHelper helper;
    EXPECT_EQ(helper.getOcclusionTexture(), nullptr);
}

TEST_F(SSAOHelperTest, ACameraChangeChangesTheThreeMatricesTogether)
{
    ASSERT_TRUE(targets().initDeferredRenderRT());
    SSAOHelper helper;
    helper.initialize(nullptr, nullptr);
    Camera* previous = Camera::getActiveCamera();
    Camera near(Camera::Perspective, false);
    near.setPosition(Vector3(1.0f, 2.0f, 3.0f));
    near.setFov(1.0f);
    Camera far(Camera::Perspective, false);
    far.setPosition(Vector3(-4.0f, 0.5f, 9.0f));
    far.setFov(0.6f);
    far.setFarClip(500.0f);
    const Material& ssao = *helper.getSSAOMaterial();
    for (Camera* camera : {&near, &far})
    {
        camera->setActive();
        camera->update();
        helper.render();
        Matrix4 inverse = camera->getProjectionMatrix();
        inverse.inverse();
        EXPECT_TRUE(sameMatrix(ssao.findShaderParamValue("projection"), camera->getProjectionMatrix()));
        EXPECT_TRUE(sameMatrix(ssao.findShaderParamValue("view"), camera->getViewMatrix()));
        EXPECT_TRUE(sameMatrix(ssao.findShaderParamValue("inverseProjectionMatrix"), inverse));
    }
    EXPECT_FALSE(sameMatrix(&near.getProjectionMatrix(), far.getProjectionMatrix()));
    EXPECT_FALSE(sameMatrix(&near.getViewMatrix(), far.getViewMatrix()));
    previous->setActive();
    EXPECT_TRUE(helper.isTargetsReady());
    EXPECT_EQ(helper.getScreenSize(), Vector2(float(Width), float(Height)));
}
TEST_F(SSAOHelperTest, ABoxBeforeABackdropDarkensItsSurroundingsAsTheModelSays)
{
    const FrameCamera camera(kGoldenProjection);
    ASSERT_TRUE(targets().initDeferredRenderRT());
    ScreenQuad screen;
    ASSERT_TRUE(screen.buildBuffers());

    // Both faces look at the eye: the normal (0, 0, 1) in bytes.
    Material* fill = gBufferFill("SSAOGBufferFill", "vec4(128.0 / 255.0, 128.0 / 255.0, 1.0, 0.5)", "vec4(1.0)");
    ASSERT_NE(fill, nullptr);
    quad("Scene", fill, -1.0f, -1.0f, 1.0f, 1.0f, 0.5f)->addToRenderQueue();
    quad("Scene", fill, -0.25f, -0.25f, 0.25f, 0.25f, 0.0f)->addToRenderQueue();
    const std::vector<std::uint8_t> actual = occlusionOfTheScene(screen);

    const std::vector<std::uint8_t> expected = modelImage("ssao", PELORIN_SSAO_MODEL_CASES);
    ASSERT_EQ(expected.size(), std::size_t(Width) * Height);
    ASSERT_EQ(actual.size(), expected.size());
    // A sample that lands on the box's edge may fall either way between the model's filter and
    // the GPU's: one sample of a tile is 4 levels after the blur, and few pixels may differ at all.
    std::size_t differing = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_LE(std::abs(int(actual[i]) - int(expected[i])), 4)
            << "pixel (" << i % Width << ", " << i / Width << ") is " << int(actual[i]) << ", the model says "
            << int(expected[i]);
        differing += actual[i] != expected[i] ? 1 : 0;
    }
    EXPECT_LE(differing, expected.size() / 50);
    EXPECT_LT(actual[20 * Width + 22], 215) << "no occlusion beside the box";
    EXPECT_EQ(actual[5 * Width + 5], 255) << "occlusion far from the box";
}

TEST_F(SSAOHelperTest, AFarValleyDarkensOnlyAlongItsFloor)
{
    // A 90-degree lens from 0.1 to 1000 and a valley 10 units ahead: the planes n . p = -10 of
    // n = (1, 0, 1) left of the eye and (-1, 0, 1) right of it meet in a vertical floor line.
    // Their stored depths lie near 0.99, where a 16-bit float steps about half a unit of view
    // depth, as wide as the kernel: only the floor may darken, never the flat slopes.
    constexpr float nearClip = 0.1f;
    constexpr float farClip = 1000.0f;
    constexpr float aspect = float(Width) / float(Height);
    constexpr float depthScale = (farClip + nearClip) / (nearClip - farClip);
    constexpr float depthOffset = 2.0f * farClip * nearClip / (nearClip - farClip);
    const FrameCamera camera(Matrix4(1.0f / aspect, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, depthScale,
                                     -1.0f, 0.0f, 0.0f, depthOffset, 0.0f));
    ASSERT_TRUE(targets().initDeferredRenderRT());
    ScreenQuad screen;
    ASSERT_TRUE(screen.buildBuffers());

    // The eye ray through a pixel meets a plane at the view depth z = 10 / (n . ray), whose
    // window depth is 0.5 - 0.5 (depthScale + depthOffset / z); the nearer plane is seen.
    std::ostringstream ray;
    ray.precision(9);
    ray << "vec3((gl_FragCoord.x / " << Width << ".0 * 2.0 - 1.0) * " << aspect << ", gl_FragCoord.y / " << Height
        << ".0 * 2.0 - 1.0, -1.0)";
    const auto windowDepth = [&](const char* normal) {
        std::ostringstream depth;
        depth.precision(9);
        depth << "(0.5 - 0.5 * (" << depthScale << " + " << depthOffset << " * dot(" << normal << ", " << ray.str()
              << ") / 10.0))";
        return depth.str();
    };
    const std::string left = windowDepth("vec3(1.0, 0.0, 1.0)");
    const std::string right = windowDepth("vec3(-1.0, 0.0, 1.0)");
    const std::string normal = "normalize(vec3(" + left + " < " + right + " ? 1.0 : -1.0, 0.0, 1.0))";
    Material* fill = gBufferFill("SSAOValleyFill", "vec4(" + normal + " * 0.5 + 0.5, 0.5)", "vec4(1.0)",
                                 "min(" + left + ", " + right + ")");
    ASSERT_NE(fill, nullptr);
    quad("Scene", fill, -1.0f, -1.0f, 1.0f, 1.0f, 0.0f)->addToRenderQueue();
    const std::vector<std::uint8_t> actual = occlusionOfTheScene(screen);
    ASSERT_EQ(actual.size(), std::size_t(Width) * Height);

    // Samples off the frame read its clamped edge, and a slope's samples reach about two
    // pixels and the blur two more: the floor's band is that wide on either side of it.
    constexpr int margin = 6;
    std::size_t darkSlopePixels = 0;
    int darkestFloorPixel = 255;
    for (int y = margin; y < Height - margin; ++y)
    {
        for (int x = margin; x < Width - margin; ++x)
        {
            const int value = actual[std::size_t(y) * Width + x];
            if (std::abs(2 * x + 1 - Width) <= 2 * margin)
                darkestFloorPixel = std::min(darkestFloorPixel, value);
            else
                darkSlopePixels += value != 255 ? 1 : 0;
        }
    }
    EXPECT_LT(darkestFloorPixel, 255) << "the floor is not occluded";
    EXPECT_EQ(darkSlopePixels, 0u) << "slope pixels occlude themselves";
}
}
}
