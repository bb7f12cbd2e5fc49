/*
 * Draws shadow passes through OpenGL ES and checks the shadow map's textures, cascades, light
 * matrices and bake pass. Casters are put on the "RealShadow" queue and the shadow map draws them
 * into its depth texture. A second, full-screen draw turns that depth into colour bytes, which are
 * read back and compared with depths computed from the light's matrices. The fixture keeps the
 * casters' buffers, inputs and renderables, since the queue works with plain pointers to them.
 * Hooks and the bake size are static, so they have to be put back after a test changes them.
 */
#include "tests/engine/scenerender/ShadowPassTestSupport.h"

#include "engine/gles2/GLES2Dispatch.h"
#include "engine/scene/CameraMain.h"
#include "engine/scenerender/ShadowMap.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <cmath>

namespace ZEPH
{
namespace
{
// Writes the depth texture on unit 0 into the target as two bytes: depth x 255 and its fraction.
const char* const kDepthToColourVertex = R"(#version 300 es
in vec3 inPosition;
out vec2 vUV;
void main() { vUV = inPosition.xy * 0.5 + 0.5; gl_Position = vec4(inPosition, 1.0); }
)";
// Splitting the depth over two 8-bit channels gives about 16 bits of precision, where one channel
// would give 8. A depth of 0.5 makes v = 127.5, so red becomes byte 127 and green 0.5, stored as
// about 128.
const char* const kDepthToColourPixel = R"(#version 300 es
precision highp float;
uniform highp sampler2D depthSampler;
in vec2 vUV;
out vec4 fragColor;
void main()
{
    float v = texture(depthSampler, vUV).r * 255.0;
    fragColor = vec4(floor(v) / 255.0, fract(v), 0.0, 1.0);
}
)";
// A caster's own program: it only has to carry "matWorld".
const char* const kCasterVertex = R"(#version 300 es
in vec3 inPosition;
uniform mat4 matWorld;
void main() { gl_Position = matWorld * vec4(inPosition, 1.0); }
)";
const char* const kCasterPixel = R"(#version 300 es
precision highp float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

class ShadowMapTest : public ShadowPassTest<ScenePassTest>
{
protected:
    void SetUp() override
    {
        ShadowPassTest::SetUp();
        // Without a renderer the set-up just stops; each test looks at the pointer again and fails
        // there.
        if (m_pRenderer == nullptr)
            return;
        initializeWithShadowPass({"RealShadow", "Bake", "Scene"});
        // An ASSERT inside initializeWithShadowPass returns from that function only, so its
        // failure has to be looked up here before the set-up goes on.
        if (HasFatalFailure())
            return;
        ShaderProgramManager& manager = programs();
        ASSERT_NE(manager.createShaderProgramFromSource("ShadowMapTestCaster", kCasterVertex, kCasterPixel), nullptr);
        ASSERT_NE(manager.createShaderProgramFromSource("ShadowMapTestDepth", kDepthToColourVertex, kDepthToColourPixel),
                  nullptr);
    }

    void TearDown() override
    {
        // The hooks are static, and a test's lambda may refer to its own locals; left in place, it
        // would be called from a later test after those locals are gone.
        ShadowMap::hooks() = ShadowMap::Hooks();
        ShadowPassTest::TearDown();
    }

    ShadowSettings& shadow() { return m_pRoot->getRenderSettings().shadow(); }
    RenderQueue* shadowQueue() { return m_pScene->getRenderQueue("RealShadow"); }
    // Tests compare this count before and after init() to tell a newly made map texture from one
    // that was used again.
    int tryFormatLogs()
    {
        int count = 0;
        // Searching backwards from position 0 can match only at the start of the text, so this is
        // a "starts with" test.
        for (const std::string& text : loggedTexts())
            count += text.rfind("ShadowMap TryFormat:", 0) == 0 ? 1 : 0;
        return count;
    }

    // A caster of the "RealShadow" queue: the triangles at the world matrix, each in both
    // windings so that no face culling hides one.
    Renderable* caster(const std::vector<float>& oneSided, const Matrix4& world)
    {
        std::vector<float> triangles = oneSided;
        // Nine floats are one triangle of three positions. The loop reads the parameter and
        // appends to the copy, so growing the copy cannot invalidate the source iterators.
        for (std::size_t first = 0; first + 9 <= oneSided.size(); first += 9)
        {
            // Taking the vertices as 0, 2, 1 turns the winding round.
            for (std::size_t vertex : {0u, 2u, 1u})
                triangles.insert(triangles.end(), oneSided.begin() + first + vertex * 3,
                                 oneSided.begin() + first + vertex * 3 + 3);
        }
        Material* material = colourMaterial(Color(1.0f, 1.0f, 1.0f, 1.0f));
        material->setShaderProgram("ShadowMapTestCaster");
        material->addShaderParam("matWorld", SPT_MAT4, world.m, 1, sizeof(world.m));
        // The size is in bytes: a plane of two triangles has 18 floats, 36 with the reversed
        // copies, so 144 bytes.
        Buffer bytes(static_cast<std::uint32_t>(triangles.size() * sizeof(float)));
        std::memcpy(bytes.getData(), triangles.data(), bytes.getSize());
        m_buffers.emplace_back(m_pRenderer->createBuffer(GPUBuffer::Vertex, 4, bytes));
        m_inputs.emplace_back(m_pRenderer->createRenderInput({{0, PF_RGB32_FLOAT}}, nullptr));
        m_inputs.back()->setVertexBuffer(m_buffers.back().get(), 12);
        // The fixture owns the renderable and hands out a plain pointer. It is not queued yet: the
        // caller does that with addToRenderQueue().
        m_renderables.push_back(std::make_unique<Renderable>(shadowQueue()));
        Renderable* renderable = m_renderables.back().get();
        renderable->renderInput = m_inputs.back().get();
        renderable->setMaterial(material);
        return renderable;
    }

    // The depth the single map holds at the map's texel (x, y), read through a colour target.
    std::vector<float> depthsAt(const std::vector<std::pair<int, int>>& texels)
    {
        Texture* depth = m_pShadow->getDepthTexture();
        const std::int32_t size = static_cast<std::int32_t>(depth->getWidth());
        // The colour target gets the map's own size, so texel (x, y) of the depth texture lands on
        // pixel (x, y).
        beginTarget(static_cast<std::uint32_t>(size));
        Material* reader = colourMaterial(Color(), false);
        reader->setShaderProgram("ShadowMapTestDepth");
        // ES 3.0 does not filter depth textures linearly without a comparison mode, and the test
        // wants the stored value of one texel, not a blend with its neighbours.
        SamplerState::SamplerDesc point;
        point.minFilter = SamplerState::FO_POINT;
        point.magFilter = SamplerState::FO_POINT;
        reader->setSamplerState(0, point);
        reader->setTexture(0, depth);
        Renderable* screen = quad("Scene", reader, -1.0f, -1.0f, 1.0f, 1.0f);
        // Drawn at once instead of through the queue, so the pixels are there for the reads below.
        screen->render(*m_pRenderer);
        // The map's textures go with the shadow map, before the fixture's materials.
        reader->clearTexture(0);
        std::vector<float> depths;
        for (const auto& [x, y] : texels)
        {
            const std::vector<std::uint8_t> pixel = pixelAt(x, y);
            // The inverse of kDepthToColourPixel: red is the whole part of depth x 255 and green
            // its fraction in 255ths. Bytes 127 and 128 give (127 + 0.502) / 255, about 0.50001.
            depths.push_back((float(pixel[0]) + float(pixel[1]) / 255.0f) / 255.0f);
        }
        return depths;
    }
};

// Returns the twelve triangles of an axis-aligned box as 36 positions, 108 floats. Their winding
// does not matter to caster(), which adds the other side itself.
std::vector<float> boxTriangles(const Vector3& low, const Vector3& high)
{
    // Corners 0 to 3 go round the low z side and 4 to 7 round the high z side in the same order;
    // the face table depends on this numbering.
    const Vector3 c[8] = {{low.x, low.y, low.z},   {high.x, low.y, low.z},  {high.x, high.y, low.z},
                          {low.x, high.y, low.z},  {low.x, low.y, high.z},  {high.x, low.y, high.z},
                          {high.x, high.y, high.z}, {low.x, high.y, high.z}};
    // The rows are the sides at low z, high z, low y, high y, high x and low x, each walked round
    // its edge.
    const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
    std::vector<float> triangles;
    for (const auto& face : faces)
    {
        // Cuts a side into two triangles along its diagonal: the first row, 0 3 2 1, gives corners
        // 0 3 2 and 0 2 1.
        for (int corner : {0, 1, 2, 0, 2, 3})
            triangles.insert(triangles.end(), {c[face[corner]].x, c[face[corner]].y, c[face[corner]].z});
    }
    return triangles;
}

TEST_F(ShadowMapTest, TheLevelChoosesTheMapSizeAndALevelChangeRebuildsOnce)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    struct Case
    {
        std::int32_t level;
        std::uint32_t size;
    };
    for (const Case& c : {Case{0, 2048}, Case{3, 256}})
    {
        SCOPED_TRACE(c.level);
        shadow().setRealtimeShadowTexSizeLevel(c.level);
        m_pShadow->init(m_pScene->getMainCamera());
        ASSERT_NE(m_pShadow->getDepthTexture(), nullptr);
        EXPECT_EQ(m_pShadow->getDepthTexture()->getWidth(), c.size);
        EXPECT_EQ(m_pShadow->getDepthTexture()->getHeight(), c.size);
    }
    EXPECT_EQ(m_pShadow->getLevelTexture(0), nullptr) << "a level only the map held goes";
    // Only differences from this count are checked, because the inits above have logged already.
    const int made = tryFormatLogs();
    m_pShadow->init(m_pScene->getMainCamera());
    EXPECT_EQ(tryFormatLogs(), made) << "the same level again makes nothing";

    // A texture someone else still holds is used again when its level comes back.
    Texture* held = m_pShadow->getDepthTexture();
    // This extra reference keeps the level 3 texture alive while the map moves to level 2, which
    // makes one texture. Going back to level 3 has to find the same object and make none.
    held->addRef();
    shadow().setRealtimeShadowTexSizeLevel(2);
    m_pShadow->init(m_pScene->getMainCamera());
    EXPECT_EQ(tryFormatLogs(), made + 1);
    shadow().setRealtimeShadowTexSizeLevel(3);
    m_pShadow->init(m_pScene->getMainCamera());
    EXPECT_EQ(m_pShadow->getDepthTexture(), held);
    EXPECT_EQ(tryFormatLogs(), made + 1);
    held->release();
}

TEST_F(ShadowMapTest, AMapTextureHeldPastTheMapLivesUntilItsHolderGivesItBack)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    Material holder("holder");
    // Copied out of the map, because the texture is looked up by this name after the map is
    // destroyed.
    GLuint name = 0;
    {
        ShadowMap map;
        map.init(m_pScene->getMainCamera());
        ASSERT_NE(map.getDepthTexture(), nullptr);
        name = map.getDepthTexture()->getDeviceName();
        // The material's slot has to hold a reference of its own, since the map gives up its own
        // at the end of this block.
        holder.setTexture(0, map.getDepthTexture());
    }
    ASSERT_NE(holder.getTexture(0), nullptr);
    // Asks GL itself, so a Texture object that outlived its GL texture would be noticed too.
    EXPECT_TRUE(glIsTexture(name));
    EXPECT_EQ(holder.getTexture(0)->getDeviceName(), name);
    holder.clearTexture(0);
}

TEST_F(ShadowMapTest, TheCascadesSplitTheViewBetweenLogarithmicAndEvenSteps)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    Camera* main = m_pScene->getMainCamera();
    main->setNearClip(0.1f);
    main->setFarClip(128.0f);
    m_pShadow->init(main);
    // A split is 0.75 of the logarithmic step plus 0.25 of the even one. For the first, 0.1 x
    // 1280^(1/4) = 0.598 and 0.1 + 127.9 / 4 = 32.075, so the second cascade starts at 0.449 +
    // 8.019 = 8.467. The first one ends 0.5 percent further out, at 8.510, so neighbouring
    // cascades overlap a little. The last ends at the far clip.
    const float expected[4][2] = {{0.1f, 8.5097f}, {8.4674f, 18.7893f}, {18.6958f, 40.2563f}, {40.056f, 128.0f}};
    ASSERT_EQ(m_pShadow->getFrusta().size(), 4u);
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(m_pShadow->getFrusta()[i]->nearDistance, expected[i][0], 1e-3f);
        EXPECT_NEAR(m_pShadow->getFrusta()[i]->farDistance, expected[i][1], 1e-3f);
    }
}

TEST_F(ShadowMapTest, TheLightCameraOfACascadeInFrontOfTheLightTakesItsClipDistancesFromTheDepthRange)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // The main camera looks the way the depth-map camera does, from behind it: every cascade
    // lies in front of the light (negative view depth).
    Camera* depthCamera = m_pScene->getDepthMapCamera();
    Camera* main = m_pScene->getMainCamera();
    // The depth camera looks straight down, so one unit higher is one unit behind it.
    main->setPosition(depthCamera->getPosition() + Vector3(0.0f, 1.0f, 0.0f));
    main->setDirection(depthCamera->getDirection());
    main->setNearClip(0.5f);
    main->setFarClip(40.0f);
    main->update();
    m_pShadow->init(main);
    m_pShadow->computeCascades(main, depthCamera);
    Camera* light = CameraManager::Instance()->findCamera("LightCamera");
    ASSERT_NE(light, nullptr);
    // The light camera keeps the placement of the last cascade.
    const ShadowMap::Frustum& last = *m_pShadow->getFrusta().back();
    // Start values beyond the depths used here, so the first corner replaces both.
    float zmin = 1e30f;
    float zmax = -1e30f;
    for (const Vector3& corner : last.corners)
    {
        // A camera looks along negative z in its view space, so the nearest corner has the
        // greatest z: zmax is the near end and zmin the far one.
        const float z = depthCamera->getViewMatrix().transformAffine(corner).z;
        zmin = std::min(zmin, z);
        zmax = std::max(zmax, z);
    }
    // The two distances below are positive only while the whole cascade lies in front of the
    // light.
    ASSERT_LT(zmax, 0.0f);
    // Near is a tenth of the nearest corner's distance and far ten times the farthest one's:
    // depths from -20 to -5 would give 0.5 and 200.
    EXPECT_NEAR(light->getNearClip(), -0.1f * zmax, 1e-4f);
    EXPECT_NEAR(light->getFarClip(), -10.0f * zmin, 1e-2f);
    EXPECT_EQ(m_pShadow->getLightViewProj(3), light->getViewProjectionMatrix());
    // The far bounds are window depths of the cascades' far distances, rising to the last.
    EXPECT_LT(m_pShadow->getFarBounds()[0], m_pShadow->getFarBounds()[3]);
    // The last cascade ends at the main camera's far clip, which has window depth 1.
    EXPECT_NEAR(m_pShadow->getFarBounds()[3], 1.0f, 1e-3f);
}

TEST_F(ShadowMapTest, TheOpenMaskChoosesTheTessellatedWorldOrTheQueueAndTheMapIsClearedEither)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    int tessPasses = 0;
    ShadowMap::hooks().tessShadowPass = [&] { ++tessPasses; };
    // A 60 x 60 plane at height 0 round the origin, the point the fixture centres the shadow
    // camera on.
    const std::vector<float> plane = {-30, 0, -30, 30, 0, -30, 30, 0, 30, -30, 0, -30, 30, 0, 30, -30, 0, 30};
    struct Case
    {
        std::int32_t mask;
        int tessPasses;
        bool drawn;
    };
    // Value 1 in the mask runs the tessellation hook and value 2 draws the queue, so 3 does both.
    // The order matters: mask 1 follows a round that drew the plane, so a centre depth of 1 shows
    // that the old drawing was cleared.
    for (const Case& c : {Case{3, 1, true}, Case{1, 1, false}, Case{0, 0, false}, Case{2, 0, true}})
    {
        SCOPED_TRACE(c.mask);
        tessPasses = 0;
        shadow().setRealtimeShadowOpenMask(c.mask);
        // A new caster for each round, because update() empties the queue.
        caster(plane, Matrix4())->addToRenderQueue();
        m_pShadow->update();
        EXPECT_EQ(tessPasses, c.tessPasses);
        // The texel next to the middle of the 256 x 256 map, where the plane is if it was drawn.
        const float centre = depthsAt({{128, 128}})[0];
        if (c.drawn)
        {
            EXPECT_LT(centre, 0.9f);
        }
        else
        {
            EXPECT_NEAR(centre, 1.0f, 1e-3f) << "the last drawing is cleared away";
        }
        EXPECT_TRUE(shadowQueue()->getRenderables().empty()) << "drawn or not, the casters are taken once";
    }
}

TEST_F(ShadowMapTest, ABoxOverAPlaneHasTheDepthsOfTheLightSpaceMatrices)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    const std::vector<float> plane = {-15, 0, -15, 15, 0, -15, 15, 0, 15, -15, 0, -15, 15, 0, 15, -15, 0, 15};
    Matrix4 boxWorld;
    // In the world the box covers x 4 to 8, y 2 to 7 and z -6 to -2. So points 0 and 2 below lie
    // on its top, and points 1 and 3 on the open plane beside it.
    boxWorld.makeTranslation(Vector3(6.0f, 2.0f, -4.0f));
    caster(plane, Matrix4())->addToRenderQueue();
    caster(boxTriangles(Vector3(-2.0f, 0.0f, -2.0f), Vector3(2.0f, 5.0f, 2.0f)), boxWorld)->addToRenderQueue();
    m_pShadow->update();
    EXPECT_TRUE(shadowQueue()->getRenderables().empty());

    const Matrix4 lightViewProj = m_pScene->getDepthMapCamera()->getViewProjectionMatrix();
    // Besides drawing, update() gives the scene the matrix the map was drawn with.
    EXPECT_EQ(m_pScene->shadowMatrices()[0], lightViewProj);
    EXPECT_EQ(m_pScene->shadowImageSizes()[3], 256.0f);
    // World points, their texel in the 256 x 256 map and their window depth.
    const std::vector<Vector3> points = {{6.0f, 7.0f, -4.0f}, {-8.0f, 0.0f, 8.0f}, {7.0f, 7.0f, -3.0f},
                                         {0.0f, 0.0f, 0.0f}};
    std::vector<std::pair<int, int>> texels;
    std::vector<float> expected;
    for (const Vector3& point : points)
    {
        const Vector4 clip = lightViewProj.transform(Vector4(point.x, point.y, point.z, 1.0f));
        // Maps -1..1 to 0..256: a clip x / w of 0.25 gives (0.125 + 0.5) x 256 = texel 160. The
        // cast rounds down only for points that project inside the map.
        texels.emplace_back(int((clip.x / clip.w * 0.5f + 0.5f) * 256.0f), int((clip.y / clip.w * 0.5f + 0.5f) * 256.0f));
        // Window depth under GL's default depth range, where -1..1 becomes 0..1.
        expected.push_back(clip.z / clip.w * 0.5f + 0.5f);
    }
    const std::vector<float> depths = depthsAt(texels);
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(depths[i], expected[i], 2e-3f);
    }
    EXPECT_LT(depths[0], depths[1]) << "the box top is nearer the light than the plane";
}

TEST_F(ShadowMapTest, AShadowSettingThatMovesTheCameraMovesTheScenesShadowCamera)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    Camera* camera = m_pScene->getDepthMapCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->getFarClip(), 60.0f); // highest 40 down to lowest -20
    // Only the setter is called; the hook put in by installSceneRender has to move the camera. The
    // far clip becomes 70 - (-20) = 90, and the camera stands at half of that, 45, above the
    // origin.
    shadow().setRealtimeShadowCamHighestLevel(70);
    EXPECT_FLOAT_EQ(camera->getFarClip(), 90.0f) << "the root's camera hook reaches the scene manager";
    EXPECT_EQ(camera->getPosition(), Vector3(0.0f, 45.0f, 0.0f));
    shadow().setRealtimeShadowCamHighestLevel(40);
}

TEST_F(ShadowMapTest, TheBakePassPutsTheCameraLevelsAndLightBack)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // A static size that outlives the test, so the last line sets 16384 again.
    ShadowMap::s_nBakeShadowSize = 64;
    ShadowMap::hooks().bakeSceneDiagonal = [] { return 80.0f; };
    Camera* camera = m_pScene->getDepthMapCamera();
    // The bake uses a light straight down, so this sideways direction shows whether the scene's
    // own light comes back.
    m_pScene->setDirLightDir(0.0f, 0.0f, -1.0f);
    const float size = camera->getOrthographicSize();
    const Vector3 position = camera->getPosition();
    std::vector<float> observedSize;
    m_pShadow->renderBakeShadow();
    EXPECT_EQ(camera->getOrthographicSize(), size);
    EXPECT_EQ(shadow().getRealtimeShadowCamHighestLevel(), 40);
    EXPECT_EQ(shadow().getRealtimeShadowCamLowestLevel(), -20);
    const float* direction = m_pScene->lights().dirLightDir;
    EXPECT_EQ(std::vector<float>(direction, direction + 3), (std::vector<float>{0.0f, 0.0f, -1.0f}));
    EXPECT_EQ(camera->getPosition(), position) << "placed from the restored values";
    // The bake light looked straight down over the scene box: 0.375 of its diagonal each way.
    const Matrix4& bake = m_pShadow->getBakeLightViewProj();
    // 80 x 0.375 = 30, so world x = 30 has to land on the edge of clip space. The absolute value
    // leaves open which way the light camera's x axis points.
    EXPECT_NEAR(std::fabs(bake.transform(Vector4(30.0f, 0.0f, 0.0f, 1.0f)).x), 1.0f, 1e-3f);
    Texture* baked = m_pShadow->getBakeShadowTexture();
    ASSERT_NE(baked, nullptr);
    EXPECT_EQ(baked->getWidth(), 64u);
    baked->release();
    ShadowMap::s_nBakeShadowSize = 16384;
}

TEST_F(ShadowMapTest, WithShadowsOffTheMapIsWhiteAndThePassesOnlyEmptyTheQueue)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    shadow().setEnableRealtimeShadow(0.0f);
    EXPECT_EQ(m_pShadow->getDepthTexture(), TextureManager::defaultWhiteTexture());
    // Without this the comparison above would also hold for two null pointers.
    EXPECT_NE(TextureManager::defaultWhiteTexture(), nullptr);
    const std::vector<float> plane = {-1, 0, -1, 1, 0, -1, 1, 0, 1};
    GLCallCounter counter;
    // Both ways into the pass, single map and cascades, have to empty the queue.
    for (const bool cascaded : {false, true})
    {
        caster(plane, Matrix4())->addToRenderQueue();
        if (cascaded)
            m_pShadow->renderCascadedDepthMap();
        else
            m_pShadow->update();
        EXPECT_TRUE(shadowQueue()->getRenderables().empty());
    }
    EXPECT_EQ(counter.count("DrawArrays"), 0);
    // Not even a clear is allowed while shadows are off.
    EXPECT_EQ(counter.count("Clear"), 0);
    EXPECT_EQ(m_pShadow->getShadowMaterial(0), nullptr) << "nothing was set up";
}
}
}
