// Frames of instanced parts on headless Mesa after a real depth pass of the scene's shadow map,
// against golden images compared by ImageMagick: a checkered ground under a floating slab, whose
// shadow falls on the ground while the shadow type is on.
//
// To regenerate a golden after a deliberate change of the picture: run the test, look at
// build/tests/engine/partbatch/<name>.ppm (parts-shadows-off.ppm is the frame after switching
// shadows off, compared with parts-unshadowed.png), and if it is right
//     convert build/tests/engine/partbatch/<name>.ppm tests/engine/partbatch/golden/<name>.png
#include "PartBatchTestSupport.h"
#include "tests/engine/scenerender/ShadowPassTestSupport.h"
#include "tests/support/GoldenImageCompare.h"

#include "engine/scene/CameraMain.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

namespace ZEPH
{
namespace
{
constexpr std::int32_t kSide = 128;
// Pixels whose colour is more than the fuzz away from the golden's, at most.
constexpr int kMostDifferingPixels = 40;
const Color kBackground(0.55f, 0.7f, 0.9f, 1.0f);

// The instanced program of the full lighting, as the part tests need it: the layer texture on
// unit 0 in a checker over the world's x + y and z + y, darkened where the map on unit 1 holds a
// nearer caster while a shadow macro is set.
const char* const kShadowedVertexBody = R"(uniform mat4 matViewProj;
out vec4 vColor;
out vec3 vWorld;
void main()
{
    vec4 world = mat4(matWorldRow1, matWorldRow2, matWorldRow3, matWorldRow4) * vec4(inPosition, 1.0);
    vWorld = world.xyz;
    vColor = color / 255.0;
    gl_Position = matViewProj * world;
}
)";
const char* const kShadowedPixel = R"(#version 300 es
precision highp float;
uniform sampler2D uMaterialLayerTexture;
uniform highp sampler2D texSampler_depthmap;
uniform mat4 lightSpaceMatrix[4];
in vec4 vColor;
in vec3 vWorld;
out vec4 fragColor;
void main()
{
    float lit = 1.0;
#ifdef USE_SHADOW_PCF
    vec4 light = lightSpaceMatrix[0] * vec4(vWorld, 1.0);
    vec3 map = light.xyz / light.w * 0.5 + 0.5;
    lit = map.z - 0.01 > texture(texSampler_depthmap, map.xy).r ? 0.45 : 1.0;
#endif
    vec2 uv = (vWorld.xz + vWorld.y) / 8.0;
    fragColor = vec4(texture(uMaterialLayerTexture, uv).rgb * vColor.rgb * lit, 1.0);
}
)";
// A 2 x 2 checker of a warm and a cool colour, in the bytes as the manager takes them (blue
// first).
std::vector<std::uint8_t> checkerTexels()
{
    const std::uint8_t warm[4] = {90, 170, 230, 255};
    const std::uint8_t cool[4] = {110, 130, 60, 255};
    std::vector<std::uint8_t> texels;
    for (const std::uint8_t* texel : {warm, cool, cool, warm})
        texels.insert(texels.end(), texel, texel + 4);
    return texels;
}

Matrix4 boxAt(const Vector3& centre, const Vector3& size)
{
    Matrix4 world;
    world.m[0] = size.x;
    world.m[5] = size.y;
    world.m[10] = size.z;
    world.m[12] = centre.x;
    world.m[13] = centre.y;
    world.m[14] = centre.z;
    return world;
}

// One frame as the renderer makes it: an earlier pass, which leaves the checker on unit 0, the
// scene's depth pass, then the parts, whose layer texture is the same checker on unit 0 and whose
// shadow map is on unit 1.
class PartBatchShadowGolden : public ShadowPassTest<PartBatchTest>
{
protected:
    void SetUp() override
    {
        ShadowPassTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        initializeWithShadowPass({"RealShadow", "PartModel"});
        if (HasFatalFailure())
            return;
        writeGameFile("PartShadowedTest.vs", std::string(kPartInstanceInputs) + kShadowedVertexBody);
        writeGameFile("PartShadowedTest.ps", kShadowedPixel);
        ASSERT_NE(makeProgram("PartInstanceES3", "PartShadowedTest.vs", "PartShadowedTest.ps"), nullptr);
        m_pRoot->getRenderSettings().world().enableNewLighting = true;
        m_pRoot->getRenderSettings().setCurQualityLevel(2);
        // From above, a little from +x and -z, so that the slab's shadow falls towards the camera.
        m_pScene->setDirLightDir(0.5f, 1.0f, -0.4f);
        m_pScene->setMainLightDir(0.5f, 1.0f, -0.4f);
        m_pShadow->updateShadowCamera();
        aimCamera();
        makeScene();
    }

    void TearDown() override
    {
        if (m_pRenderer != nullptr)
        {
            m_pRenderer->setRenderStagesHook(nullptr);
            if (m_pChecker != nullptr)
                m_pChecker->release();
        }
        ShadowPassTest::TearDown();
    }

    void aimCamera()
    {
        CameraMain& camera = *m_pScene->getMainCamera();
        camera.setProjectionMode(Camera::Orthographic);
        camera.setOrthographicSize(7.0f);
        camera.setAspectRatio(1.0f);
        camera.setNearClip(0.1f);
        camera.setFarClip(60.0f);
        camera.setPosition(Vector3(-9.0f, 12.0f, 15.0f));
        camera.setDirection(Vector3(9.0f, -12.0f, -15.0f).normalisedCopy());
        camera.setUp(Vector3(0.0f, 1.0f, 0.0f));
        camera.setActive();
        camera.update();
    }

    void makeScene()
    {
        Buffer pixels(16);
        const std::vector<std::uint8_t> texels = checkerTexels();
        std::memcpy(pixels.getData(), texels.data(), texels.size());
        m_pChecker = TextureManager::Instance()->createManual("PartShadowChecker", Texture::TT_2D, PF_RGBA8_UNORM,
                                                              6 | Texture::UsageGenerateMipmaps, 2, 2, 1, 1, pixels,
                                                              true);
        ASSERT_NE(m_pChecker, nullptr);
        m_pChecker->addRef();
        m_pBatch->setMaterialLayerTexture(m_pChecker);

        // A pass before the depth pass that samples the checker on unit 0, as a picture drawn into
        // a target of its own would: the fixture's copy program, at one corner of the texture
        // (the quad carries no texture coordinates). The depth pass's return to the scene target
        // clears it away.
        // The parts' layer sampler, so that neither draw sets the texture's filters again.
        SamplerState::SamplerDesc layers;
        layers.minFilter = SamplerState::FO_LINEAR;
        layers.magFilter = SamplerState::FO_POINT;
        layers.mipFilter = SamplerState::FO_POINT;
        Material* earlier = samplingMaterial("UpdateRenderTarget", m_pChecker, layers);
        m_pEarlier = quad("PartModel", earlier, -1.0f, -1.0f, 1.0f, 1.0f);

        registerCube();
        // The ground, and a bluish slab floating above it.
        const Matrix4 ground = boxAt(Vector3(0.0f, -0.5f, 0.0f), Vector3(16.0f, 1.0f, 16.0f));
        const Matrix4 slab = boxAt(Vector3(-1.0f, 4.0f, -1.0f), Vector3(5.0f, 0.5f, 5.0f));
        m_parts = {part(0, ground, Color(1.0f, 1.0f, 1.0f, 1.0f)), part(0, slab, Color(0.6f, 0.7f, 1.0f, 1.0f))};
        // The slab's top face casts: a square in both windings, so that no face culling hides it,
        // the quad's x along the world's x and its y along -z.
        Material* caster = colourMaterial(Color(1.0f, 1.0f, 1.0f, 1.0f));
        Matrix4 top;
        top.m[0] = 2.5f;
        top.m[5] = 0.0f;
        top.m[6] = -2.5f;
        top.m[9] = 1.0f;
        top.m[10] = 0.0f;
        top.m[12] = -1.0f;
        top.m[13] = 4.25f;
        top.m[14] = -1.0f;
        caster->addShaderParam("matWorld", SPT_MAT4, top.m, 1, sizeof(top.m));
        m_casters = {quad("RealShadow", caster, -1.0f, -1.0f, 1.0f, 1.0f),
                     quad("RealShadow", caster, 1.0f, -1.0f, -1.0f, 1.0f)};
    }

    // The frame through the renderer's own frame step, which starts with an empty unit cache;
    // its RGB rows from the top.
    std::vector<std::uint8_t> drawFrame()
    {
        m_pRenderer->setRenderStagesHook([this] {
            beginTarget(kSide, kBackground);
            m_pEarlier->render(*m_pRenderer);
            for (Renderable* caster : m_casters)
                caster->addToRenderQueue();
            m_pScene->renderShadowMap();
            beginTarget(kSide, kBackground);
            EXPECT_TRUE(drawRow(m_parts));
        });
        m_pRenderer->renderScene();
        std::vector<std::uint8_t> rgba(std::size_t(kSide) * kSide * 4);
        glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return TestSupport::rgbRowsFromTop(rgba, kSide, kSide);
    }

    // The frame against the golden; the drawn picture is kept beside the test's build under the
    // frame's name.
    static void expectGolden(const std::vector<std::uint8_t>& rgb, const std::string& name, const std::string& frame)
    {
        EXPECT_TRUE(TestSupport::matchesGolden(std::string(PELORIN_PART_GOLDENS) + "/" + name + ".png",
                                               std::string(PELORIN_PART_DRAWN) + "/" + frame + ".ppm", rgb, kSide,
                                               kSide, "3%", kMostDifferingPixels))
            << frame;
    }

    Texture* m_pChecker = nullptr;
    Renderable* m_pEarlier = nullptr;
    std::vector<Renderable*> m_parts;
    std::vector<Renderable*> m_casters;
};
}

TEST_F(PartBatchShadowGolden, ThePartsSampleTheirTextureAfterTheDepthPassAndShadowsOffGiveTheUnshadowedFrame)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    ShadowSettings& shadow = m_pRoot->getRenderSettings().shadow();
    // Never shadowed: the type is off from the start, the depth pass runs all the same.
    expectGolden(drawFrame(), "parts-unshadowed", "parts-unshadowed");
    shadow.setShadowType(ShadowSettings::Pcf);
    expectGolden(drawFrame(), "parts-shadowed", "parts-shadowed");
    shadow.setShadowType(ShadowSettings::None);
    expectGolden(drawFrame(), "parts-unshadowed", "parts-shadows-off");
}
}
